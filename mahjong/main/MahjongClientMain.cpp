// The mahjong client as the hall starts it: one argument, the hall's command line.
#include "client/app/ClientProgram.h"
#include "mahjong/app/VariantApp.h"

int main(int argc, char** argv)
{
    return RunHallClient<CVariantApp>(argc, argv);
}
