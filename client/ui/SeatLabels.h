// The seat name plates: for each of the four screen positions around the
// table the seated player's name plate (name, highlight, dealer mark) and
// the folder of the voice used for that player. The plates copy the seats
// from the application's seat records, pick a voice folder per player at
// random, and draw: with the drawing context onto the table view when the
// game paints its table there itself (the game says so), else through the
// game's scene.
#pragma once

#include "client/records/SeatMap.h"
#include "platform/base/Random.h"
#include "platform/base/Win32Types.h"
#include "rules/TableTypes.h"

#include <QFont>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSeatTables;
struct PlayerRecord;
namespace platform::ui {
class DrawContext;
}

// What the plates ask of the game: its hands' places, its own plate drawing
// and the running hand's dealer, with the plate's size on the table.
class CSeatPlateGame {
public:
    virtual ~CSeatPlateGame() = default;
    // The hand rectangle of a screen position in the table view's pixels; false when there is none.
    virtual bool GetHandRect(int position, RECT& rect) = 0;
    // The plate of that position drawn by the game's scene (unless the plates paint onto the view).
    virtual void DrawSeatPlate(int position) = 0;
    virtual int GetDealerChair() = 0;
    virtual int GetPlateLength() { return 250; }
    virtual int GetPlateThickness() { return 24; }
};

// One plate, kept in memory only.
struct SeatPlate {
    std::int32_t nTextX = 0;
    std::int32_t nTextY = 0;
    std::int32_t nMarkX = 0;
    std::int32_t nMarkY = 0;
    std::int32_t nUserId = 0;
    std::int32_t nChair = 0;
    std::int32_t nVoiceKind = 0;
    std::int32_t bHighlight = 0; // the name drawn yellow, else white
    std::int32_t bDealer = 0; // the dealer mark shown
    char szVoiceFolder[260] = {}; // full path, ending in a backslash
    char szName[32] = {};
    char szShownText[96] = {}; // the text last drawn
};

class CSeatLabels : public CSeatMap {
public:
    static constexpr int kPositions = rules::kTableChairs;
    static constexpr COLORREF kHighlightColor = 0x00FFFF;
    static constexpr COLORREF kNormalColor = 0xFFFFFF;
    static constexpr COLORREF kMarkKeyColor = 0xFF00FF;
    static constexpr int kMarkGap = 6;
    static constexpr int kNormalFontPixels = 16;
    static constexpr int kBoldFontPixels = 20;

    explicit CSeatLabels(SeatMapHost* host = nullptr);
    ~CSeatLabels() override;

    // --- What the plates work with (the application's unless set) ---
    void SetGame(CSeatPlateGame* game) { m_game = game; }
    void SetSeats(const CSeatTables* seats) { m_seats = seats; }
    void SetRandom(platform::RandomSource& random) { m_random = &random; }
    // The program folder (GBK, ending in a separator) under which "sound\" lies.
    void SetProgramFolder(std::string folder) { m_programFolder = std::move(folder); }
    using VoiceLister = std::function<int(std::vector<std::string>& first, std::vector<std::string>& second)>;
    void SetVoiceLister(VoiceLister lister) { m_voiceLister = std::move(lister); }
    // Whether the plates paint themselves onto the table view, as a game that
    // paints its own table into the view wants; else the game draws them.
    void SetPaintsOnView(bool on) { m_paintsOnView = on; }
    bool PaintsOnView() const { return m_paintsOnView; }

    // --- The plates' operations ---
    virtual CSeatPlateGame* GetDesc() const { return m_game; }
    virtual void CreateFonts();
    virtual void DrawAll(platform::ui::DrawContext& dc);
    virtual void LoadDealerMark();
    virtual void CopySeatInfo();
    virtual void PickVoices();
    // The plate rectangle of a position; false (rectangle emptied) without a game or a hand there.
    virtual bool GetPlateRect(int position, RECT& rect);
    // Draws only when the plates paint onto the view.
    virtual void DrawPlate(platform::ui::DrawContext& dc, int position);
    virtual void SetAllHighlights(BOOL value);
    virtual void SetAllDealerMarks(BOOL value);
    virtual void SetDealerMark(int chair, BOOL value);
    virtual void RedrawPlate(int position);
    virtual void RefreshAll();
    virtual void HighlightChair(int chair);
    virtual void Refresh() { RefreshAll(); }

    const SeatPlate& Plate(int position) const { return m_plates.at(static_cast<std::size_t>(position)); }
    SeatPlate& Plate(int position) { return m_plates.at(static_cast<std::size_t>(position)); }
    const QFont& NormalFont(int position) const { return m_normalFonts.at(static_cast<std::size_t>(position)); }
    const QFont& BoldFont(int position) const { return m_boldFonts.at(static_cast<std::size_t>(position)); }
    // The turn of a position's text in degrees (clockwise on the screen): 90 reads downward, −90 upward.
    static int TextAngle(int position);
    void SetDealerMarkPicture(QImage picture) { m_dealerMark = std::move(picture); }
    const QImage& DealerMarkPicture() const { return m_dealerMark; }

    // The seat's voice kind as the hall's record carries it.
    static std::int32_t VoiceKindOf(const PlayerRecord& record);

protected:
    // The program folder (GBK, ending in a separator) the voice folders lie under.
    std::string ProgramFolder() const;

private:
    const CSeatTables* Seats() const;
    int ListVoices(std::vector<std::string>& first, std::vector<std::string>& second) const;
    // The positions that have a plate at this player count.
    bool IsShownPosition(int position) const;

    std::array<SeatPlate, kPositions> m_plates {};
    QImage m_dealerMark; // four b x b pictures side by side, magenta transparent
    std::array<QFont, kPositions> m_normalFonts;
    std::array<QFont, kPositions> m_boldFonts;
    CSeatPlateGame* m_game = nullptr;
    const CSeatTables* m_seats = nullptr;
    platform::RandomSource* m_random = &platform::RandomSource::Process();
    std::string m_programFolder;
    VoiceLister m_voiceLister;
    bool m_paintsOnView = false;
};
