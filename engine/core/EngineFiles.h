// The program folder and the files the engine reads from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's folder with its trailing separator.
std::string GetExeDir();
// GetExeDir() + name.
std::string MakeExePath(std::string_view name);
// 1 when MakeExePath(name) names an existing file.
int ExeFileExists(std::string_view name);

// The whole file (the string keeps a terminating 0 after its bytes), or
// nullopt after a line "文件%s 打开失败!" in the engine log. Paths may be
// written with '\\' or '/'; an empty path gives nullopt.
std::optional<std::string> ReadWholeFile(std::string_view path);

// The extension with its dot, lower-cased ("" when none).
std::string GetExtensionLower(std::string_view path);
// The file name without folder and extension.
std::string GetFileStem(std::string_view path);
