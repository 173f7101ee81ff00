// The values shared with the game server and the hall, read from "keys.ini"
// in the program folder, section KEYS: GameKey, HallKey and AllowListKey
// (32 hexadecimal digits each, a 16-byte AES key) and Greeting (the text of
// 20 characters the connection sends first). A value that is missing or
// malformed is not available; the log says which, never what it holds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CKeySettings {
public:
    using Key = std::array<std::uint8_t, 16>;
    static constexpr std::size_t kGreetingLength = 20;

    CKeySettings() = default;
    CKeySettings(const CKeySettings&) = default;
    CKeySettings& operator=(const CKeySettings&) = default;
    ~CKeySettings();

    // Reads "keys.ini" of the program folder.
    static CKeySettings Load();
    // Reads the given file (GBK path); for tests and tools.
    static CKeySettings LoadFile(const std::string& gbkPath);

    // Null when not available. The pointers stay valid as long as this object.
    const Key* GameKey() const { return m_gameKey ? &*m_gameKey : nullptr; }
    const Key* HallKey() const { return m_hallKey ? &*m_hallKey : nullptr; }
    const Key* AllowListKey() const { return m_allowListKey ? &*m_allowListKey : nullptr; }
    // The 20 greeting bytes (without the terminating zero), or null.
    const std::string* Greeting() const { return m_greeting ? &*m_greeting : nullptr; }

    // 32 hexadecimal digits (either case) to a key; nullopt for anything else.
    static std::optional<Key> ParseKey(const std::string& hex);

private:
    std::optional<Key> m_gameKey;
    std::optional<Key> m_hallKey;
    std::optional<Key> m_allowListKey;
    std::optional<std::string> m_greeting;
};
