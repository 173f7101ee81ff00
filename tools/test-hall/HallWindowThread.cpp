/*
 * Gives a window a message thread of its own: InitInstance makes the target, which hands its
 * messages to the procedure, and ExitInstance destroys it.
 */
#include "tools/test-hall/HallWindowThread.h"

namespace test_hall {

class HallWindowThread::Target : public platform::MessageTarget {
public:
    explicit Target(const Procedure& procedure)
        : m_procedure(procedure)
    {
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return m_procedure(message, wParam, lParam);
    }

private:
    const Procedure& m_procedure;
};

HallWindowThread::HallWindowThread(Procedure procedure)
    : m_procedure(std::move(procedure))
{
}

HallWindowThread::~HallWindowThread()
{
    // Must happen here: in the base destructor the procedure would be gone and ExitInstance no
    // longer overridden.
    Quit(INFINITE);
}

bool HallWindowThread::InitInstance()
{
    m_target = std::make_unique<Target>(m_procedure);
    m_window = m_target->Handle();
    return true;
}

int HallWindowThread::ExitInstance(int exitCode)
{
    m_target.reset();
    return exitCode;
}

} // namespace test_hall
