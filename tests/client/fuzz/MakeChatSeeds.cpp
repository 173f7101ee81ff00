// Writes the chat mark-up's seeds into the corpus folder given (chat): the
// lines the client writes into the chat (a player's words, the table's
// lines, a notice with a signed link, faces).
#include "tests/fuzz/SeedFolder.h"

int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    using fuzz_seeds::Gbk;
    corpus.Write("chat", "player", Gbk("<c=255> 玩家1说：<c=0>你好<z=12>\r\n"));
    corpus.Write("chat", "table", Gbk("<c=8421376,s=180,f=宋体>您的位置：测试大厅 第4桌\r\n"));
    corpus.Write("chat", "link", Gbk("<c=16711680,e=ulp,l=http://127.0.0.1/rules.html>规则<>说明\r\n"));
    corpus.Write("chat", "effects", Gbk("<e=bi,s=300>粗斜<e=u>下划线< c=1>x<,z=7>\r\n"));
    return 0;
}
