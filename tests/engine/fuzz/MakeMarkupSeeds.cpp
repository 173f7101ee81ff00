// Writes the text mark-up's seeds into the corpus folder given (markup):
// the engine's own kinds of marked-up text (a message box's lines, a plane's
// caption, a script error) behind the four bytes that choose the box.
#include "tests/fuzz/SeedFolder.h"

#include <string>

int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    const std::string box { '\x50', '\x3C', 0, 0 };
    corpus.Write("markup", "caption", box + fuzz_seeds::Gbk("确定"));
    corpus.Write("markup", "long-caption",
        std::string { '\x28', '\x20', 0, 0x22 } + fuzz_seeds::Gbk("这是一个很长很长的按钮标题"));
    corpus.Write("markup", "message",
        box
            + fuzz_seeds::Gbk(
                "<size=16>普通<size=24;color=255>红色<size=16;rgb=0,128,0>绿色</color> <bold>粗体</bold><break>"
                "<fontname=宋体><italic>斜体</italic> <underline>下划线</underline></fontname>"));
    corpus.Write("markup", "spacing",
        box
            + fuzz_seeds::Gbk(
                "<rowspace=4;pitch=2><rightmargin=20;leftmargin=20> 实体：<break>second line</pitch></rowspace>"));
    corpus.Write("markup", "script", box + fuzz_seeds::Gbk("<script:foo>x<//:a note>y<color=16777215;break>"));
    corpus.Write(
        "markup", "fixed", std::string { '\x60', '\x30', 16, 0 } + fuzz_seeds::Gbk("<size=30>大<size=8>small"));
    return 0;
}
