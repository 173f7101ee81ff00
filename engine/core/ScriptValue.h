// The value of the engine's script language: a GBK text with a type code and
// a flag byte. Numbers are kept as their text and read back from it on use.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>
#include <string_view>

enum ScriptValueType : BYTE {
    SVT_EMPTY = 0,
    SVT_STRING = 5,
    SVT_INT = 10, // signed decimal
    SVT_BOOL = 20, // "TRUE" or "FALSE"
    SVT_DOUBLE = 30, // "%f"
    SVT_HANDLE = 40, // unsigned decimal: entity handles, colours
};

class CScriptValue {
public:
    CScriptValue() = default;
    CScriptValue(const CScriptValue&) = default;
    CScriptValue(CScriptValue&&) noexcept = default;
    explicit CScriptValue(int value, BYTE flag = 0);
    explicit CScriptValue(bool value, BYTE flag = 0);
    explicit CScriptValue(double value, BYTE flag = 0);
    explicit CScriptValue(unsigned value, BYTE flag = 0);
    // A text value (type 5, flag 0); a pointer of 0xFFFF or less is a string id.
    explicit CScriptValue(const char* text);
    explicit CScriptValue(std::string text);

    // The text from a zero-terminated string: null gives the empty text, a
    // pointer value of 0xFFFF or less is a string-table id whose text is loaded
    // (empty when the table has no such string). Type and flag are kept.
    void InitText(const char* text);

    void SetType(BYTE type, BYTE flag)
    {
        m_type = type;
        m_flag = flag;
    }
    void ClearType() { m_type = SVT_EMPTY; }
    BYTE GetType() const { return m_type; }
    BYTE GetFlag() const { return m_flag; }
    // Sets the type from the text: 10 for an integer (or empty) text, 30 with a '.', else 5.
    void DetectType();

    CScriptValue& operator=(const CScriptValue&) = default;
    CScriptValue& operator=(CScriptValue&&) noexcept = default;
    CScriptValue& operator=(const std::string& text); // type 5, flag 0
    CScriptValue& operator=(const char* text); // type 5, flag kept

    CScriptValue& operator+=(const CScriptValue& other); // takes the other's type and flag
    CScriptValue& operator+=(const char* text); // type 5
    CScriptValue& operator+=(int value); // type 10
    CScriptValue& operator+=(double value); // type 30
    CScriptValue& operator+=(unsigned value); // type 40

    std::string GetText() const { return m_text; }
    const std::string& Text() const { return m_text; }
    // Character i, or 0 outside the text.
    char GetAt(int i) const;
    int ToInt() const;
    double ToDouble() const;
    // 1 for "TRUE", 0 for "FALSE", else the text's integer value.
    int ToBool() const;
    // The first index from start holding c outside double quotes; the length when none.
    int FindUnquoted(char c, int start) const;
    bool TextEquals(const char* text) const;
    bool TextDiffers(const char* text) const { return !TextEquals(text); }

    // The left operand's type decides: integer-like (10, 20, 40) works on
    // ToInt of both, decimal (30) on ToDouble of both, any other type on the texts.
    friend CScriptValue operator+(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator-(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator*(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator/(const CScriptValue& a, const CScriptValue& b);
    // s followed by v's text, type 5, flag 0.
    friend CScriptValue operator+(const char* s, const CScriptValue& v);

    friend bool operator==(const CScriptValue& a, const CScriptValue& b);
    friend bool operator!=(const CScriptValue& a, const CScriptValue& b) { return !(a == b); }
    // Also the key order of the script system's maps.
    friend bool operator<(const CScriptValue& a, const CScriptValue& b);
    friend bool operator>=(const CScriptValue& a, const CScriptValue& b) { return !(a < b); }
    bool operator>(double x) const { return ToDouble() > x; }

private:
    CScriptValue(std::string text, BYTE type, BYTE flag)
        : m_text(std::move(text))
        , m_type(type)
        , m_flag(flag)
    {
    }

    std::string m_text;
    BYTE m_type = SVT_EMPTY;
    BYTE m_flag = 0;
};
