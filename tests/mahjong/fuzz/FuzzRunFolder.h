// The run folder the notices' target brings the game object up on. The
// fuzz build's literals are UTF-8 where the program's are GBK, so a file the
// game names in Chinese is looked up under its UTF-8 bytes read as GBK: the
// normal build's run folder (MJ_FUZZ_SOURCE_RUN_FOLDER) is mirrored, once, in
// links that give every such file and folder that name as well.
#pragma once

const char* FuzzRunFolder();
