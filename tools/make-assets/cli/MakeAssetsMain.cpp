// make-assets: makes every file the descriptions under an assets folder
// state, into the same relative folders of an output folder; with --sheet,
// also a contact sheet of every tile strip made, to look the tiles over.
//   make-assets [--sheet SHEET.png] ASSETS_FOLDER OUTPUT_FOLDER
#include "tools/make-assets/AssetMaker.h"
#include "tools/make-assets/ContactSheet.h"

#include <fstream>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    std::string sheet;
    int first = 1;
    if (argc == 5 && std::string_view(argv[1]) == "--sheet") {
        sheet = argv[2];
        first = 3;
    }
    if (argc - first != 2) {
        std::cerr << "usage: make-assets [--sheet SHEET.png] ASSETS_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    AssetMakerReport report;
    std::string error;
    if (!MakeAssets(argv[first], argv[first + 1], report, error)) {
        std::cerr << "make-assets: " << error << "\n";
        return 1;
    }
    std::cout << "make-assets: " << report.made.size() << " files, " << report.rewritten << " rewritten, in "
              << argv[first + 1] << "\n";
    if (!sheet.empty()) {
        std::vector<std::filesystem::path> strips;
        for (std::size_t i = 0; i < report.made.size(); ++i)
            if (report.kinds[i] == "tilestrip")
                strips.push_back(report.made[i]);
        std::string png;
        if (!MakeContactSheet(strips, argv[first + 1], png, error)) {
            std::cerr << "make-assets: " << error << "\n";
            return 1;
        }
        std::ofstream out(sheet, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (!out.flush()) {
            std::cerr << "make-assets: cannot write " << sheet << "\n";
            return 1;
        }
        std::cout << "make-assets: contact sheet of " << strips.size() << " tile strips in " << sheet << "\n";
    }
    return 0;
}
