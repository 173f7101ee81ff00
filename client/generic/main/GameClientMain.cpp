// The client as the hall starts it: one argument, the hall's command line.
#include "client/app/ClientProgram.h"
#include "client/generic/GenericGameApp.h"

int main(int argc, char** argv)
{
    return RunHallClient<CGenericGameApp>(argc, argv);
}
