// The user's texts of the reply codes the server answers with, and of the
// connection's own failures.
#pragma once

// The text of a known reply code, or null: the caller's text then stays.
const char* FindReplyText(int code);

inline constexpr char kTextTimedOut[] = "请求处理超时。";
inline constexpr char kTextDisconnected[] = "与服务器连接断开。";
inline constexpr char kTextSendFailed[] = "请求发送失败。";
inline constexpr char kTextServerBusy[] = "服务器繁忙，请稍候再试。";
inline constexpr char kTextClientTooOld[] = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
inline constexpr char kTextServerUpdating[] = "服务正在更新中，请稍候再试。";
inline constexpr char kTextClientNeedsUpdate[] = "您的游戏程序需要更新。";
inline constexpr char kTextNoObject[] = "对象不存在。";
inline constexpr char kTextLeaveRefused[]
    = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
inline constexpr char kTextLeaveWaitBefore[] = "系统已经为您分配了随机桌位，\r\n\r\n必须再等 ";
inline constexpr char kTextLeaveWaitAfter[] = " 秒钟才能离开。";
