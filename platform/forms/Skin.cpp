/*
 * Loads a stored skin's style sheet onto a form's window and gives the form its skinned frame. The
 * skin data reads its sheet in loaded(), after the stored skins have been set. The skin form
 * stores every setting and passes the whole set to the frame whenever one changes, or when the
 * frame is made, so settings may come before or after SetSkinData().
 */
#include "forms/Skin.h"

#include <QFile>
#include <QWidget>

#include "forms/Form.h"
#include "forms/SkinFrame.h"
#include "runtime/Exception.h"

namespace forms {

void TbsSkinData::LoadFromStoredSkin(const TbsStoredSkin& skin) {
    QFile sheet(QString::fromStdString(skin.FileName()));
    if (!sheet.open(QIODevice::ReadOnly)) {
        // Both fields are cleared together, so Skin() never names a skin whose sheet is not held.
        skin_ = nullptr;
        styleSheet_.clear();
        return;
    }
    skin_ = &skin;
    styleSheet_ = QString::fromUtf8(sheet.readAll());
}

void TbsSkinData::loaded() {
    if (storedSkin_ != nullptr) LoadFromStoredSkin(*storedSkin_);
    if (compressedStoredSkin_ != nullptr) LoadFromStoredSkin(*compressedStoredSkin_);
    // Set on the top-level window, the sheet also applies to all widgets inside it, as Qt style
    // sheets cascade to children.
    if (auto* form = dynamic_cast<TForm*>(owner())) form->topLevel()->setStyleSheet(styleSheet_);
}

TbsBusinessSkinForm::TbsBusinessSkinForm(rtl::Component* owner, std::string name)
    : rtl::Component(owner, std::move(name)), form_(dynamic_cast<TForm*>(owner)) {
    if (form_ == nullptr) throw rtl::Exception("A skin form needs a form as its owner");
}

// Defined here, where SkinFrame is a complete type, as the unique_ptr needs for deleting it.
TbsBusinessSkinForm::~TbsBusinessSkinForm() = default;

void TbsBusinessSkinForm::SetSkinData(TbsSkinData* skinData) {
    // Null does not remove an existing frame, and a second call does not make another.
    if (skinData == nullptr || frame_) return;
    frame_ = std::make_unique<SkinFrame>(form_->topLevel(), icons_, true);
    applySettings();
}

void TbsBusinessSkinForm::SetBorderIcons(TbsBorderIcons icons) {
    icons_ = icons;
    applySettings();
}
void TbsBusinessSkinForm::SetMagnetic(bool magnetic) {
    magnetic_ = magnetic;
    applySettings();
}
void TbsBusinessSkinForm::SetMagneticSize(int pixels) {
    magneticSize_ = pixels;
    applySettings();
}
void TbsBusinessSkinForm::SetMaximizeOnFullScreen(bool fullScreen) {
    fullScreen_ = fullScreen;
    applySettings();
}
void TbsBusinessSkinForm::SetDefCaptionFont(const TFont& font) {
    captionFont_ = font;
    applySettings();
}
void TbsBusinessSkinForm::SetDefInActiveCaptionFont(const TFont& font) {
    inactiveCaptionFont_ = font;
    applySettings();
}
void TbsBusinessSkinForm::SetDefMenuItemFont(const TFont& font) {
    menuItemFont_ = font;
    applySettings();
}
void TbsBusinessSkinForm::SetDefMenuItemHeight(int height) {
    menuItemHeight_ = height;
    applySettings();
}

bool TbsBusinessSkinForm::Maximized() const { return frame_ && frame_->maximized(); }
bool TbsBusinessSkinForm::RolledUp() const { return frame_ && frame_->rolledUp(); }

void TbsBusinessSkinForm::applySettings() {
    if (!frame_) return;
    frame_->setBorderIcons(icons_);
    // Zero stands for magnetism switched off; the stored size, 5 at first, is kept for when it is
    // switched on again.
    frame_->setMagneticSize(magnetic_ ? magneticSize_ : 0);
    frame_->setFullScreenMaximize(fullScreen_);
    frame_->setCaptionFonts(captionFont_, inactiveCaptionFont_);
    frame_->setMenuFont(menuItemFont_, menuItemHeight_);
}

}  // namespace forms
