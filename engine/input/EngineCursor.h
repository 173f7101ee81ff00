// The cursor the engine asks for: a system cursor or a cursor resource. The
// host view turns it into the window system's cursor.
#pragma once

#include "platform/base/Win32Types.h"

#include <functional>

// System cursor names.
inline constexpr LONG IDC_ARROW = 32512;
inline constexpr LONG IDC_IBEAM = 32513;
inline constexpr LONG IDC_WAIT = 32514;
inline constexpr LONG IDC_CROSS = 32515;
inline constexpr LONG IDC_SIZEWE = 32644;
inline constexpr LONG IDC_SIZENS = 32645;
inline constexpr LONG IDC_HAND = 32649;

struct EngineCursor {
    enum class Source { System, Resource };
    Source source = Source::System;
    LONG id = IDC_ARROW; // a system cursor name, or a resource id

    friend bool operator==(const EngineCursor&, const EngineCursor&) = default;
};

// Where a chosen cursor goes (the host view sets the window's cursor).
using CursorSink = std::function<void(const EngineCursor&)>;
