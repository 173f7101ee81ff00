// fontconfig keeps its configuration for the life of the process; the text
// tests reach it through FreeType's face lookup. Built into the program so the
// suppression holds however the suite is started.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
