/*
 * Turns a server reply code into the text for the user by searching a small fixed table.
 */
#include "client/net/ReplyTexts.h"

namespace {

struct ReplyText {
    int code;
    const char* text;
};

constexpr ReplyText kReplyTexts[] = {
    { 1000, kTextNoObject },
    { 1001, "对象已存在。" },
    { 1010, "请求处理失败。" },
    { 10000, "不支持的请求。" },
    { 210008, "用户认证失败。" },
    { 210010, "游戏还没有准备好,请稍候再旁观。" },
    { 210020, "没有空余的旁观位置。" },
    { 210060, "进入游戏失败，请重新开始。" },
    { 210070, "进入游戏失败，请重新开始。" },
    { 210078, "进入游戏失败，请重新开始。" },
};

} // namespace

// The result points to static storage, so a caller may keep it and must not free it.
const char* FindReplyText(int code)
{
    for (const ReplyText& entry : kReplyTexts)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}
