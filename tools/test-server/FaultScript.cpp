/*
 * Turns a text script into a queue of one-shot faults and hands them out by request code. Parse
 * reads the text line by line into FaultRule values and appends them behind those already waiting,
 * as Add does for a single rule; Take removes the first that fits. The queue is shared under
 * m_lock, so rules can be added while requests are being served.
 */
#include "tools/test-server/FaultScript.h"

#include "client/net/GameRequestCodes.h"
#include "mahjong/protocol/MJRequestCodes.h"

#include <charconv>
#include <sstream>

namespace {

// Takes the whole word or fails: "5x", "+5" and a number too large for long long are refused, as
// is one outside low to high.
bool ParseInt(const std::string& word, long long low, long long high, long long& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

bool ParseCode(const std::string& word, int& code)
{
    // The star is stored as 0, which Take matches with any request. A written 0 is refused below,
    // so the wildcard has just this one spelling.
    if (word == "*") {
        code = 0;
        return true;
    }
    long long value = 0;
    if (!ParseInt(word, 1, 0x7FFFFFFF, value))
        return false;
    code = static_cast<int>(value);
    return true;
}

bool ParseLine(const std::vector<std::string>& words, FaultRule& rule, std::string& why)
{
    static const struct {
        const char* name;
        FaultKind kind;
        // Counts the fault's name too: "delay 5 100" is three words. For reply and push it is a
        // minimum, for the others the exact number.
        std::size_t minWords;
    } kKinds[] = {
        { "delay", FaultKind::Delay, 3 },
        { "drop", FaultKind::Drop, 2 },
        { "corrupt", FaultKind::Corrupt, 2 },
        { "close", FaultKind::Close, 2 },
        { "reply", FaultKind::Reply, 3 },
        { "push", FaultKind::Push, 3 },
    };
    for (const auto& kind : kKinds) {
        if (words[0] != kind.name)
            continue;
        rule.kind = kind.kind;
        const bool hasWords = kind.kind == FaultKind::Reply || kind.kind == FaultKind::Push;
        if (words.size() < kind.minWords || (!hasWords && words.size() != kind.minWords)) {
            why = "wrong number of words";
            return false;
        }
        if (!ParseCode(words[1], rule.code)) {
            why = "bad request code";
            return false;
        }
        long long value = 0;
        if (kind.kind == FaultKind::Delay) {
            if (!ParseInt(words[2], 0, 600000, value)) {
                why = "bad delay (0 to 600000 ms)";
                return false;
            }
            rule.delayMs = static_cast<int>(value);
        }
        if (hasWords) {
            if (!ParseInt(words[2], -0x80000000LL, 0x7FFFFFFF, value)) {
                why = kind.kind == FaultKind::Push ? "bad notice code" : "bad reply code";
                return false;
            }
            rule.replyCode = static_cast<int>(value);
            for (std::size_t i = 3; i < words.size(); ++i) {
                // A word may be written signed or unsigned: -1 and 4294967295 both store -1. The
                // 1025th word fails with the same message as an unreadable one.
                if (!ParseInt(words[i], -0x80000000LL, 0xFFFFFFFFLL, value) || rule.words.size() >= 1024) {
                    why = "bad reply word";
                    return false;
                }
                rule.words.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
            }
        }
        return true;
    }
    why = "unknown fault";
    return false;
}

} // namespace

// True only for a scripted reply whose code is none of the three accepting ones; a delay, drop or
// push does not count as a refusal.
bool FaultRule::Refuses() const
{
    return kind == FaultKind::Reply && replyCode != REPLY_OK && replyCode != MJ_REPLY_ACCEPTED
        && replyCode != REPLY_ENTERED;
}

bool CFaultScript::Parse(const std::string& script, std::string& error)
{
    // Rules are gathered here first, so a bad line anywhere leaves the queue as it was, without
    // the good lines before it.
    std::vector<FaultRule> rules;
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string word; split >> word;)
            words.push_back(word);
        // The emptiness test must come first, as words[0] does not exist on a blank line. A #
        // starts a comment only at the beginning of a line's first word.
        if (words.empty() || words[0][0] == '#')
            continue;
        FaultRule rule;
        std::string why;
        if (!ParseLine(words, rule, why)) {
            error = "fault script line " + std::to_string(number) + ": " + why;
            return false;
        }
        rules.push_back(rule);
    }
    std::lock_guard guard(m_lock);
    m_rules.insert(m_rules.end(), rules.begin(), rules.end());
    return true;
}

void CFaultScript::Add(const FaultRule& rule)
{
    std::lock_guard guard(m_lock);
    m_rules.push_back(rule);
}

std::optional<FaultRule> CFaultScript::Take(int code)
{
    std::lock_guard guard(m_lock);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        // Script order decides, not the closer match: after "drop *" and "delay 5 100", the first
        // request 5 is dropped and the second delayed.
        if (it->code == 0 || it->code == code) {
            // Copied before the erase, which destroys the element. Each rule thus works once; a
            // fault wanted twice needs two lines.
            FaultRule rule = *it;
            m_rules.erase(it);
            return rule;
        }
    }
    return std::nullopt;
}

std::size_t CFaultScript::Pending() const
{
    std::lock_guard guard(m_lock);
    return m_rules.size();
}
