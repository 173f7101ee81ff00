// The main object's operations whose real bodies come with the parts they
// drive: the console and message box, the button groups.
// Until those parts are built in, the engine runs without them: no
// console word matches, no box is built, and the two commands only let go
// of their data.
#include "engine/objects/GameBase.h"

void CGameBase::BuildMessageBox(MessageBoxRequest& /*request*/) { }

int CGameBase::DoConsoleCommand(const char* /*text*/)
{
    return 0;
}

int CGameBase::OnResetButtonGroup(EventData& /*data*/)
{
    return 1;
}

int CGameBase::OnShowTextCommand(EventData& /*data*/)
{
    return 1;
}
