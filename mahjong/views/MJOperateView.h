// CMJOperateView: the operation bar over the frame's right-hand column: four
// skinned buttons in a row (the rules page, the settings, one without a
// function, closing the client) over the skin's "OperateBK" picture, each
// with its face from the skin and its tip.
#pragma once

#include "client/ui/GameFormView.h"
#include "client/ui/SkinLibrary.h"
#include "mahjong/views/PanePorts.h"

#include <array>

class CSkinButton;

class CMJOperateView : public CGameFormView, public PaneWithPorts {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 139;
    static constexpr int kRulesButton = 1001;
    static constexpr int kSettingsButton = 1002;
    static constexpr int kSpareButton = 1003;
    static constexpr int kCloseButton = 1004;
    static constexpr int kButtonCount = 4;
    static constexpr int kDefaultButtonWidth = 50;
    static constexpr int kDefaultButtonHeight = 36;
    static constexpr int kLeastGap = 2;

    explicit CMJOperateView(QWidget* parent = nullptr);

    // The background picture, the button size and the buttons' faces of the current skin.
    virtual void LoadSkin();
    // The buttons in a row across cx, centred in cy; a column from the top
    // in the compact layout of a description whose layout word asks for it.
    virtual void LayoutButtons(int cx, int cy);
    // The command of a button, as its click gives it.
    virtual void OnCommand(int id);

    // The width the row layout needs for the four buttons with a small gap
    // around each; the frame keeps its right-hand column at least this wide.
    int LeastWidth() const;

    CSkinButton* Button(int id) const;
    int ButtonWidth() const { return m_buttonWidth; }
    int ButtonHeight() const { return m_buttonHeight; }
    const SkinBitmap& Background() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool UsesColumnLayout() const;

    std::array<CSkinButton*, kButtonCount> m_buttons {}; // children of the pane, ids 1001-1004
    SkinBitmap m_background;
    int m_buttonWidth = kDefaultButtonWidth;
    int m_buttonHeight = kDefaultButtonHeight;
};
