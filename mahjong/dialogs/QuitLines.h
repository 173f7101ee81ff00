// The chat lines of the quit requests and their answers, and the player's
// own answer to a request: its line in the chat, then the answer to the
// server.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>
#include <string>

class CGameApp;
class QuitRequests;

namespace quit_lines {

inline constexpr COLORREF kLineColor = 2906200; // 0x2C5858
inline constexpr const char* kAgreed = "答应";
inline constexpr const char* kRefused = "拒绝";

// "<name> asks to quit"; the name is made safe for the mark-up.
std::string RequestLine(const std::string& gbkName);
// "<answerer> agreed to / refused <requester>'s request".
std::string AnswerLine(const std::string& gbkAnswerer, int agree, const std::string& gbkRequester);

} // namespace quit_lines

// The own answer to the quit request of that player (1 agree, 0 refuse):
// the chat line with the own name, then MJ_QUIT_ANSWER through the requests.
// Nothing without an application; the line alone without the requests.
void AnswerQuitRequest(const CGameApp* app, QuitRequests* requests, std::int32_t requesterUserId, int agree);
