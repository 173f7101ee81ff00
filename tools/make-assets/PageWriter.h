// "page": a web page of the run's web host. The block's first line is
// "title <text>"; the other lines are the page's body as they stand. The
// page is written whole (its head with the GBK character set, the title and
// the pages' one look) in GBK with CR LF endings, as the platform's pages are.
#pragma once

#include "tools/make-assets/AssetWriter.h"

class PageWriter : public AssetWriter {
public:
    std::string_view Kind() const override { return "page"; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;
};
