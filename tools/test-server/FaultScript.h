// The test server's fault script: what to do wrongly, and to which request.
// One rule a line, each used once, by the first request it matches:
//   delay <code|*> <ms>      answer late
//   drop <code|*>            never answer (nor later, as an early catch is answered)
//   corrupt <code|*>         answer with a wrong CRC
//   close <code|*>           close the connection instead of answering
//   reply <code|*> <reply code> [word ...]   answer with this code and these words:
//                                            an acceptance (10, 210050, 200500) answers
//                                            a request the table took as it takes any;
//                                            any other code refuses it, and the table
//                                            does not take it (a request that wants no
//                                            answer is taken as usual)
//   push <code|*> <notice code> [word ...]    answer as usual, then send this notice
//                                             with these words to the same client
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class FaultKind { Delay, Drop, Corrupt, Close, Reply, Push };

struct FaultRule {
    FaultKind kind = FaultKind::Drop;
    int code = 0; // 0: any request
    int delayMs = 0;
    int replyCode = 0; // the reply's code, or the pushed notice's
    std::vector<std::int32_t> words;

    // A reply rule whose code is no acceptance: a server that refuses a
    // request leaves its table as it was.
    bool Refuses() const;
};

class CFaultScript {
public:
    // Adds the rules of a script; false (with the line and why in error) on
    // the first bad line, and nothing of that script is added.
    bool Parse(const std::string& script, std::string& error);
    void Add(const FaultRule& rule);
    // The first rule for this request code, taken out of the script.
    std::optional<FaultRule> Take(int code);
    std::size_t Pending() const;

private:
    mutable std::mutex m_lock;
    std::deque<FaultRule> m_rules;
};
