// Draws the program's pictures at build time: the copy animation's clip and the program icon.
//   ostrel_art OUTPUT_DIR   writes OUTPUT_DIR/clips/copyfiles.png and OUTPUT_DIR/icons/MAINICON.png
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>

namespace {

// The clip: a sheet of paper flying in an arc out of one folder into another, on white, which the
// animation control shows in its own colour.
constexpr int frameCount = 31, frameWidth = 272, frameHeight = 60;

// The outline with its raised tab at the left, 58 wide and from y 16 down to 54. It is drawn
// before the sheet, which therefore passes in front of it.
void drawFolderBack(QPainter& p, int left) {
    p.setPen(QPen(QColor(0x8a, 0x62, 0x12), 1));
    p.setBrush(QColor(0xd9, 0xa4, 0x2e));
    QPainterPath back;
    back.moveTo(left, 22);
    back.lineTo(left + 6, 16);
    back.lineTo(left + 22, 16);
    back.lineTo(left + 26, 20);
    back.lineTo(left + 58, 20);
    back.lineTo(left + 58, 54);
    back.lineTo(left, 54);
    back.closeSubpath();
    p.drawPath(back);
}

// The front flap starts at y 30, below the top of the back, and is wider at its upper edge (left -
// 2 to left + 60) so that the folder looks open. Drawn after the sheet, it hides the part of the
// paper that is inside.
void drawFolderFront(QPainter& p, int left) {
    p.setPen(QPen(QColor(0x8a, 0x62, 0x12), 1));
    QLinearGradient face(0, 28, 0, 54);
    face.setColorAt(0, QColor(0xff, 0xd8, 0x6a));
    face.setColorAt(1, QColor(0xf0, 0xb8, 0x3c));
    p.setBrush(face);
    QPainterPath front;
    front.moveTo(left - 2, 30);
    front.lineTo(left + 60, 30);
    front.lineTo(left + 57, 54);
    front.lineTo(left + 1, 54);
    front.closeSubpath();
    p.drawPath(front);
}

// The sheet is outlined around (0, 0), so the rotation turns it about its own centre. The
// translation has to come first: the other way round, the centre itself would be swung about the
// frame's origin.
void drawSheet(QPainter& p, QPointF centre, qreal angle) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setPen(QPen(QColor(0x55, 0x5d, 0x66), 1));
    p.setBrush(QColor(0xfd, 0xfd, 0xfd));
    QPainterPath sheet;
    sheet.moveTo(-8, -11);
    sheet.lineTo(4, -11);
    sheet.lineTo(8, -7);
    sheet.lineTo(8, 11);
    sheet.lineTo(-8, 11);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(QPen(QColor(0x6b, 0x8c, 0xc0), 1));
    for (int line = -5; line <= 7; line += 3) p.drawLine(QPointF(-5, line), QPointF(5, line));
    p.restore();
}

// Paints the frames side by side in one strip, 31 * 272 = 8432 pixels wide and 60 high.
QImage copyClip() {
    QImage strip(frameWidth * frameCount, frameHeight, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const int from = 24, to = 190;
    for (int i = 0; i < frameCount; ++i) {
        p.save();
        p.translate(i * frameWidth, 0);
        // Set after the translation, so the rectangle is in the frame's own coordinates and
        // nothing spills into the neighbouring frames. The restore at the end of the loop drops
        // both; otherwise the offsets would add up.
        p.setClipRect(0, 0, frameWidth, frameHeight);
        // Dividing by frameCount - 1 makes t reach both ends, 0 in the first frame and 1 in the
        // last.
        const qreal t = qreal(i) / (frameCount - 1);
        const QPointF start(from + 29, 34), end(to + 29, 34);
        // Even steps across and half a sine wave upwards: from (53, 34) through (136, 4) at frame
        // 15, where the sheet stands upright, to (219, 34).
        const QPointF at(start.x() + (end.x() - start.x()) * t, start.y() - 30 * qSin(M_PI * t));
        drawFolderBack(p, from);
        drawFolderBack(p, to);
        drawSheet(p, at, -25 + 50 * t);
        drawFolderFront(p, from);
        drawFolderFront(p, to);
        p.restore();
    }
    p.end();
    QImage clip = strip.convertToFormat(QImage::Format_RGB32);
    // Stored in the PNG as a text entry, so a reader can get the frame width from the file itself:
    // 8432 / 31 = 272.
    clip.setText(QStringLiteral("Frames"), QString::number(frameCount));
    return clip;
}

// The icon: a bill fanned out to three parcels, in the sixteen colours of the classic palette,
// the last entry transparent.
QImage programIcon() {
    // The order matters, as the drawing below picks colours by index. Entries 0 and 15 differ only
    // in alpha.
    const QVector<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0), qRgb(0, 0, 128),
        qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),
        qRgb(0, 255, 0),     qRgb(255, 255, 0), qRgb(0, 0, 255),   qRgb(0, 255, 255), qRgb(255, 255, 255),
        qRgba(0, 0, 0, 0)};
    // Painted with an alpha channel and without antialiasing, so pixels hold plain palette colours
    // or stay transparent, and the conversion at the end has no blended shades to match.
    QImage art(32, 32, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    QPainter p(&art);
    const auto colour = [&](int index) { return QColor::fromRgba(palette[index]); };
    // The bill: a page with its lines and a folded corner.
    p.setPen(colour(0));
    p.setBrush(colour(14));
    p.drawPolygon(QPolygon({{1, 5}, {11, 5}, {14, 8}, {14, 25}, {1, 25}}));
    p.setPen(colour(4));
    for (int y = 10; y <= 22; y += 3) p.drawLine(4, y, 11, y);
    p.setPen(colour(0));
    p.drawLine(11, 5, 11, 8);
    p.drawLine(11, 8, 14, 8);
    // The three ways out, one to each parcel.
    p.setPen(QPen(colour(4), 1));
    // The ends lie at the middle of each parcel's left edge: a parcel at y 11 reaches down to 19,
    // and its line ends at 15. Moving the parcels means changing these heights too.
    for (int y : {5, 15, 25}) p.drawLine(15, 15, 21, y);
    // The parcels.
    for (int y : {1, 11, 21}) {
        p.setPen(colour(1));
        p.setBrush(colour(11));
        // The outline adds a pixel to each dimension: the parcel covers x 21 to 30, and the lowest
        // one ends at y 29, inside the 32-pixel icon.
        p.drawRect(21, y, 9, 8);
        p.setPen(colour(1));
        p.drawLine(25, y, 25, y + 8);
        p.fillRect(22, y + 1, 3, 2, colour(14));
    }
    p.end();
    return art.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}

// Creates the missing folders on the way to the file first, since saving an image does not.
bool save(const QImage& image, const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "ostrel_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel_art OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The icon is drawn and written only once the clip has been saved. A failed write exits with
    // 1, a wrong call with 2.
    const bool written = save(copyClip(), out + "/clips/copyfiles.png") && save(programIcon(), out + "/icons/MAINICON.png");
    return written ? 0 : 1;
}
