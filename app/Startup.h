#pragma once

// What the program does before its main window runs; tests use the same steps.
namespace Startup {

// Links the embedded resources in and sets fonts and Qt's German texts.
void InitApplication();

} // namespace Startup
