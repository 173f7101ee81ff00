// make-assets: makes every file the descriptions under an assets folder
// state, into the same relative folders of an output folder.
//   make-assets ASSETS_FOLDER OUTPUT_FOLDER
#include "tools/make-assets/AssetMaker.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make-assets ASSETS_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    AssetMakerReport report;
    std::string error;
    if (!MakeAssets(argv[1], argv[2], report, error)) {
        std::cerr << "make-assets: " << error << "\n";
        return 1;
    }
    std::cout << "make-assets: " << report.made.size() << " files, " << report.rewritten << " rewritten, in " << argv[2]
              << "\n";
    return 0;
}
