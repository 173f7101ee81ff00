// Status codes, error codes, operand types and engine events of the script system.
#pragma once

#include "engine/events/EventTypes.h"

// What every statement handler and every run operation answers.
enum ScriptStatus : int {
    SCRIPT_END = 10000,
    SCRIPT_CONTINUE = 10500,
    SCRIPT_WAITING = 11000,
    SCRIPT_CALL = 12000,
    SCRIPT_ERROR = 13000,
    SCRIPT_STOPPED = 14000,
    SCRIPT_NOT_HANDLED = 15000,
};

// The codes of CScriptSystem::ReportScriptError.
enum ScriptErrorCode : int {
    SCRIPT_ERR_ARGS = 1,
    SCRIPT_ERR_FAILED = 10,
    SCRIPT_ERR_BAD_ARG = 20,
    SCRIPT_ERR_INTERRUPTED = 30,
};

// The operand type that "运算" converts both operands to.
enum ScriptOperandType : int {
    SCRIPT_OPERAND_AUTO = 0,
    SCRIPT_OPERAND_INT = 1,
    SCRIPT_OPERAND_HANDLE = 2,
    SCRIPT_OPERAND_DOUBLE = 3,
    SCRIPT_OPERAND_STRING = 4,
};

// The engine events of the script system (SYS_SHOW_TEXT, EV_SCRIPT_RESUME
// and EV_SCRIPT_DEFERRED_CALL) are the engine's own numbers.

// Feature bits: which built-in groups CallBuiltin tries besides the base group.
enum ScriptFeatureBits : int {
    SCRIPT_FUNCS_CREATE = 1,
    SCRIPT_FUNCS_ENTITY = 2,
    SCRIPT_FUNCS_RESOURCE = 4,
};
