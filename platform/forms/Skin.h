// The skin pack's components without a widget of their own: the stored skins, the skin data
// that loads one of them for a form, the skin form that gives a form its skinned frame, and the
// skinned message box.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "forms/Graphics.h"
#include "forms/Set.h"
#include "runtime/Component.h"

namespace forms {

class SkinFrame;
class TForm;

// A skin compiled into the program: a style sheet, its settings text, with the pictures it
// names. FileName is the sheet's path among the program's resources (":/skins/...").
class TbsStoredSkin : public rtl::Component {
public:
    using rtl::Component::Component;
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& path) { fileName_ = path; }

private:
    std::string fileName_;
};

// The same, its files kept in the program as zlib streams.
class TbsCompressedStoredSkin : public TbsStoredSkin {
public:
    using TbsStoredSkin::TbsStoredSkin;
};

// Holds the skin that the skinned controls of its form are drawn with.
class TbsSkinData : public rtl::Component {
public:
    using rtl::Component::Component;
    void SetStoredSkin(TbsStoredSkin* skin) { storedSkin_ = skin; }
    void SetCompressedStoredSkin(TbsCompressedStoredSkin* skin) { compressedStoredSkin_ = skin; }
    // Replaces the skin by a stored one; one that cannot be read leaves no skin at all.
    void LoadFromStoredSkin(const TbsStoredSkin& skin);
    // The stored skin in effect, or none.
    const TbsStoredSkin* Skin() const { return skin_; }
    const QString& StyleSheet() const { return styleSheet_; }

    // The plain stored skin first, then the compressed one, each replacing the one before; the
    // owner form is then drawn with the last.
    void loaded() override;

private:
    TbsStoredSkin* storedSkin_ = nullptr;
    TbsCompressedStoredSkin* compressedStoredSkin_ = nullptr;
    const TbsStoredSkin* skin_ = nullptr;
    QString styleSheet_;
};

enum TbsBorderIcon { biSystemMenu, biMinimize, biMaximize, biRollUp };
using TbsBorderIcons = TSet<TbsBorderIcon>;

// Gives its owner form a frame and caption bar of the skin in place of the system's: caption
// buttons for the window menu, minimize, maximize and roll-up as BorderIcons names them, and
// close; moving by the caption, resizing by the frame's edges and corners.
class TbsBusinessSkinForm : public rtl::Component {
public:
    // The owner must be a form.
    TbsBusinessSkinForm(rtl::Component* owner, std::string name);
    ~TbsBusinessSkinForm() override;

    // With skin data the form takes the skinned frame (before it is first shown, once).
    void SetSkinData(TbsSkinData* skinData);
    void SetBorderIcons(TbsBorderIcons icons);
    // While dragged, the window snaps to an edge of the screen's work area that it comes nearer
    // to than MagneticSize pixels.
    void SetMagnetic(bool magnetic);
    void SetMagneticSize(int pixels);
    // Maximizing fills the whole screen rather than its work area.
    void SetMaximizeOnFullScreen(bool fullScreen);
    // The caption fonts of the active and the inactive window.
    void SetDefCaptionFont(const TFont& font);
    void SetDefInActiveCaptionFont(const TFont& font);
    void SetDefMenuItemFont(const TFont& font);
    void SetDefMenuItemHeight(int height);

    bool Maximized() const;
    bool RolledUp() const;

private:
    void applySettings();

    TForm* form_;
    std::unique_ptr<SkinFrame> frame_;
    TbsBorderIcons icons_{biSystemMenu, biMinimize, biMaximize, biRollUp};
    bool magnetic_ = false;
    int magneticSize_ = 5;
    bool fullScreen_ = false;
    TFont captionFont_;
    TFont inactiveCaptionFont_;
    TFont menuItemFont_;
    int menuItemHeight_ = 20;
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

class TbsSkinMessage : public rtl::Component {
public:
    using rtl::Component::Component;
    // The system's default sound as each message opens.
    bool Beep() const { return beep_; }
    void SetBeep(bool beep) { beep_ = beep; }
    // The frame and caption bar of the message box come from this skin; its text and buttons
    // keep their plain look.
    void SetSkinData(TbsSkinData* skinData) { skinData_ = skinData; }
    void SetDefaultFont(const TFont& font) { defaultFont_ = font; }
    void SetDefaultButtonFont(const TFont& font) { defaultButtonFont_ = font; }
    // A fixed-size modal box centred on the screen, captioned after the type ("Information",
    // ...), the text as plain text; with one button, that button is both default and cancel.
    void MessageDlg(const std::string& big5Text, TMsgDlgType type, TMsgDlgButtons buttons);

private:
    bool beep_ = true;
    TbsSkinData* skinData_ = nullptr;
    TFont defaultFont_;
    TFont defaultButtonFont_;
};

}  // namespace forms
