// Reading a built-in's arguments from the calling context without copying
// them: a missing argument reads as an empty value.
#pragma once

#include "engine/core/ScriptValue.h"
#include "script/ScriptContext.h"

#include <string>

namespace script_builtins {

inline const CScriptValue& Arg(const CScriptContext& context, int i)
{
    static const CScriptValue kEmpty;
    const auto& args = context.Args();
    return i >= 0 && static_cast<std::size_t>(i) < args.size() ? args[static_cast<std::size_t>(i)] : kEmpty;
}

inline int IntArg(const CScriptContext& context, int i)
{
    return Arg(context, i).ToInt();
}

inline double DoubleArg(const CScriptContext& context, int i)
{
    return Arg(context, i).ToDouble();
}

inline const std::string& TextArg(const CScriptContext& context, int i)
{
    return Arg(context, i).Text();
}

// A colour argument: the integer value of the text taken as a COLORREF.
inline COLORREF ColourArg(const CScriptContext& context, int i)
{
    return static_cast<COLORREF>(IntArg(context, i));
}

// The built-in's results replace its arguments.
template <typename... Values> void SetResults(CScriptContext& context, const Values&... values)
{
    context.ClearArgs();
    (context.PushResult(values), ...);
}

} // namespace script_builtins
