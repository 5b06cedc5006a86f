#include "forms/Arrange.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace forms::arrange {

namespace {

const char* const alignProperty = "ostrelAlign";

// Kept on the parent, as its Qt child, so it goes with the parent.
class ChildLists : public QObject {
public:
    explicit ChildLists(QWidget* parent) : QObject(parent) { parent->installEventFilter(this); }

    static ChildLists* of(QWidget* parent, bool create) {
        for (QObject* child : parent->children())
            if (auto* lists = dynamic_cast<ChildLists*>(child)) return lists;
        return create ? new ChildLists(parent) : nullptr;
    }

    std::vector<QWidget*> created() { return live(created_); }
    std::vector<QWidget*> tabbed() { return live(tabbed_); }

    void add(QWidget* child) {
        created_.emplace_back(child);
        tabbed_.emplace_back(child);
    }
    void moveInTab(QWidget* child, int position) {
        std::erase_if(tabbed_, [child](const QPointer<QWidget>& p) { return p.isNull() || p == child; });
        position = std::clamp(position, 0, static_cast<int>(tabbed_.size()));
        tabbed_.insert(tabbed_.begin() + position, child);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent()) realign(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static std::vector<QWidget*> live(std::vector<QPointer<QWidget>>& list) {
        std::erase_if(list, [](const QPointer<QWidget>& p) { return p.isNull(); });
        return {list.begin(), list.end()};
    }

    std::vector<QPointer<QWidget>> created_;
    std::vector<QPointer<QWidget>> tabbed_;
};

void collectTabStops(QWidget* parent, std::vector<QWidget*>& chain) {
    std::vector<QWidget*> children;
    if (ChildLists* lists = ChildLists::of(parent, false))
        children = lists->tabbed();
    else
        for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) children.push_back(child);
    for (QWidget* child : children) {
        if (child->isWindow()) continue;
        if ((child->focusPolicy() & Qt::TabFocus) != 0) chain.push_back(child);
        collectTabStops(child, chain);
    }
}

}  // namespace

void adopt(QWidget* child) {
    if (QWidget* parent = child->parentWidget()) ChildLists::of(parent, true)->add(child);
}

TAlign align(const QWidget* child) { return static_cast<TAlign>(child->property(alignProperty).toInt()); }

void setAlign(QWidget* child, TAlign align) {
    child->setProperty(alignProperty, static_cast<int>(align));
    if (QWidget* parent = child->parentWidget()) realign(parent);
}

void realign(QWidget* parent) {
    ChildLists* lists = ChildLists::of(parent, false);
    if (lists == nullptr) return;
    const QRect area = parent->contentsRect();
    int left = area.left(), top = area.top(), right = area.left() + area.width(), bottom = area.top() + area.height();
    const std::vector<QWidget*> children = lists->created();
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QWidget* child : children) {
            if (align(child) != pass || child->isHidden()) continue;
            const int width = std::max(0, right - left), height = std::max(0, bottom - top);
            switch (pass) {
            case alTop:
                child->setGeometry(left, top, width, child->height());
                top += child->height();
                break;
            case alBottom:
                child->setGeometry(left, bottom - child->height(), width, child->height());
                bottom -= child->height();
                break;
            case alLeft:
                child->setGeometry(left, top, child->width(), height);
                left += child->width();
                break;
            case alRight:
                child->setGeometry(right - child->width(), top, child->width(), height);
                right -= child->width();
                break;
            default:
                child->setGeometry(left, top, width, height);
                break;
            }
        }
    }
}

int tabOrder(const QWidget* child) {
    ChildLists* lists = child->parentWidget() ? ChildLists::of(child->parentWidget(), false) : nullptr;
    if (lists == nullptr) return -1;
    const std::vector<QWidget*> tabbed = lists->tabbed();
    const auto found = std::find(tabbed.begin(), tabbed.end(), child);
    return found == tabbed.end() ? -1 : static_cast<int>(found - tabbed.begin());
}

void setTabOrder(QWidget* child, int position) {
    QWidget* parent = child->parentWidget();
    if (parent == nullptr) return;
    ChildLists::of(parent, true)->moveInTab(child, position);
    refreshTabChain(child);
}

void refreshTabChain(QWidget* anyInWindow) {
    std::vector<QWidget*> chain;
    collectTabStops(anyInWindow->window(), chain);
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace forms::arrange
