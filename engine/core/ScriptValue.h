// The value of the engine's script language: a GBK text with a type code and
// a flag byte. A value made from a number keeps the number and writes its
// text only when the text is asked for; a value made from a text keeps what
// its readings (the integer value, the detected type) gave the first time.
// Either way every reading answers what the text would: the number's text is
// the one the constructors define, and reading it back is what atoi and atof
// of that text give.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>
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
    explicit CScriptValue(int value, BYTE flag = 0)
        : m_type(SVT_INT)
        , m_flag(flag)
        , m_source(Source::Int)
        , m_int(value)
    {
        m_text.written = false;
    }
    explicit CScriptValue(bool value, BYTE flag = 0)
        : m_type(SVT_BOOL)
        , m_flag(flag)
        , m_source(Source::Bool)
        , m_textClass(SVT_STRING)
        , m_unsigned(value ? 1 : 0)
    {
        m_text.written = false;
    }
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
    void DetectType() { m_type = TextClass(); }
    // The type DetectType would set.
    BYTE DetectedType() const { return TextClass(); }

    CScriptValue& operator=(const CScriptValue&) = default;
    CScriptValue& operator=(CScriptValue&&) noexcept = default;
    CScriptValue& operator=(const std::string& text); // type 5, flag 0
    CScriptValue& operator=(const char* text); // type 5, flag kept

    CScriptValue& operator+=(const CScriptValue& other); // takes the other's type and flag
    CScriptValue& operator+=(const char* text); // type 5
    CScriptValue& operator+=(int value); // type 10
    CScriptValue& operator+=(double value); // type 30
    CScriptValue& operator+=(unsigned value); // type 40

    std::string GetText() const { return Text(); }
    const std::string& Text() const
    {
        if (!m_text.written)
            WriteText();
        return m_text.text;
    }
    // The length of the text the value was made with: none for a value
    // made from a number, whether its few bytes of text are written yet or not.
    std::size_t MadeTextSize() const { return m_source == Source::Text ? m_text.text.size() : 0; }
    // Character i, or 0 outside the text.
    char GetAt(int i) const;
    int ToInt() const
    {
        if (!m_intRead)
            ReadInt();
        return m_int;
    }
    double ToDouble() const;
    // 1 for "TRUE", 0 for "FALSE", else the text's integer value.
    int ToBool() const;
    // The first index from start holding c outside double quotes; the length when none.
    int FindUnquoted(char c, int start) const;
    bool TextEquals(const char* text) const;
    bool TextDiffers(const char* text) const { return !TextEquals(text); }
    // Takes the text's readings now, so that every copy made from here on
    // carries them instead of reading its text again.
    void KeepReadings() const
    {
        ToInt();
        TextClass();
    }

    // The left operand's type decides: integer-like (10, 20, 40) works on
    // ToInt of both, decimal (30) on ToDouble of both, any other type on the texts.
    friend CScriptValue operator+(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator-(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator*(const CScriptValue& a, const CScriptValue& b);
    friend CScriptValue operator/(const CScriptValue& a, const CScriptValue& b);
    // s followed by v's text, type 5, flag 0.
    friend CScriptValue operator+(const char* s, const CScriptValue& v);

    // The operators above and below with a taken as being of type aType
    // (its text and flag as they are): what an operand typed for one
    // operation gives, without a typed copy of it.
    enum class Arithmetic : BYTE { Add, Subtract, Multiply, Divide };
    static CScriptValue Calculate(Arithmetic op, const CScriptValue& a, BYTE aType, const CScriptValue& b);
    static bool Equal(const CScriptValue& a, BYTE aType, const CScriptValue& b);
    static bool Less(const CScriptValue& a, BYTE aType, const CScriptValue& b);

    friend bool operator==(const CScriptValue& a, const CScriptValue& b);
    friend bool operator!=(const CScriptValue& a, const CScriptValue& b) { return !(a == b); }
    // Also the key order of the script system's maps.
    friend bool operator<(const CScriptValue& a, const CScriptValue& b);
    friend bool operator>=(const CScriptValue& a, const CScriptValue& b) { return !(a < b); }
    bool operator>(double x) const { return ToDouble() > x; }

private:
    // What the value was made from. A number's text is written from it when
    // first asked for, and its readings come from it without the text.
    enum class Source : BYTE { Text, Int, Unsigned, Bool, Double };

    CScriptValue(std::string text, BYTE type, BYTE flag);

    // The type DetectType gives the text, worked out once.
    BYTE TextClass() const
    {
        if (m_textClass == SVT_EMPTY)
            ReadTextClass();
        return m_textClass;
    }
    void WriteText() const;
    void ReadInt() const;
    void ReadTextClass() const;
    // The text as it is now becomes the value: the number it came from, and
    // every reading taken from it, are forgotten.
    std::string& EditText();
    void TextChanged();

    // The text and whether it is written: a copy of a number whose text is
    // not written yet has no text to copy either.
    struct WrittenText {
        std::string text;
        bool written = true;

        WrittenText() = default;
        explicit WrittenText(std::string t)
            : text(std::move(t))
        {
        }
        WrittenText(const WrittenText& other)
            : written(other.written)
        {
            if (other.written)
                text = other.text;
        }
        WrittenText(WrittenText&&) noexcept = default;
        WrittenText& operator=(const WrittenText& other)
        {
            if (other.written)
                text = other.text;
            else
                text.clear();
            written = other.written;
            return *this;
        }
        WrittenText& operator=(WrittenText&&) noexcept = default;
    };

    mutable WrittenText m_text;
    BYTE m_type = SVT_EMPTY;
    BYTE m_flag = 0;
    Source m_source = Source::Text;
    mutable bool m_intRead = true;
    mutable BYTE m_textClass = SVT_INT; // SVT_EMPTY until read
    mutable std::int32_t m_int = 0; // atoi of the text, once m_intRead
    // Source::Unsigned: the number; Source::Bool: 0 or 1.
    std::uint32_t m_unsigned = 0;
    // Source::Double: the number, and the six-decimal count its text rounds to
    // (valid when m_roundedExact: the count is exact, so the text need not be
    // written to be read).
    double m_double = 0.0;
    std::int64_t m_millionths = 0;
    bool m_roundedExact = false;
};
