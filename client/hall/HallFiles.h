// Where the hall keeps its files: its machine-wide "hqnw.ini" in the hall's
// system folder (GAMEHALL_SYSTEM_DIR, else $XDG_CONFIG_HOME/gamehall, else
// ~/.config/gamehall), and under its own folder, which follows from the
// ExePath stored there. Every path is GBK, as the path layer takes it.
#pragma once

#include <string>

// The hall's system folder, ending in '/'.
std::string GetHallSystemFolder();
// "hqnw.ini" in it.
std::string GetHallSystemIniPath();
// ExePath of section SYSTEM (at most 259 characters), empty when missing.
std::string GetHallExePath();
// The folder of that path, ending in '/'; empty when no path is stored.
std::string GetHallFolder();
// The hall's list of web hosts the embedded browser may show.
std::string GetAdvertDomainFile();
