// CPlayerDetailDlg: the pop-up with what the hall knows of a player (name,
// nickname, wealth, level, score, experience, disconnect rate, net speed,
// results, relations and, for a looker-on, whom he watches). Made once over
// the main window and then only filled, shown and hidden; "刷新" asks the
// hall for the player's record again, which fills it anew.
#pragma once

#include "client/records/PlayerRecord.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"

#include <string>

class CGameApp;

class CPlayerDetailDlg : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 146;
    static constexpr int kPortraitSide = 32;
    static constexpr COLORREF kPortraitMask = 0x808000;
    static constexpr UINT kNoPortraitIcon = 151;
    static constexpr int kPortraitX = 10;
    static constexpr int kPortraitY = 4;

    // The application plays the click and asks the hall again (not owned;
    // null: neither).
    explicit CPlayerDetailDlg(CGameApp* app = nullptr, QWidget* parent = nullptr);
    ~CPlayerDetailDlg() override;

    // The record's portrait and texts.
    void Fill(const PlayerRecord& record);
    const PlayerRecord& Record() const { return m_record; }
    // The portrait as shown (the program's icon when the player has none).
    QImage Portrait() const { return m_portrait.Image(0); }

    // "%.2f%%" of the part in all games, or the text for none played.
    static std::string RateText(long long part, long long games, const char* none);

protected:
    void OnInitDialog() override;
    void OnPaint(platform::ui::DrawContext& dc) override;
    // 1034 and Esc hide it, 1035 asks the hall again.
    void OnCommand(int id) override;

private:
    void LoadPortrait();

    CGameApp* m_app = nullptr;
    PlayerRecord m_record {};
    platform::ui::ImageList m_portrait { kPortraitSide, kPortraitSide };
};
