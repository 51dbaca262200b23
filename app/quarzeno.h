#pragma once
// The program body: brings the windows up in their fixed order while the splash reports each
// step, then shows the tip of the day.

// Steps up to and including the tip dialog; false when start-up cannot go on (the slab
// table could not be loaded, after its message).
bool ArrancaPrograma();
// Start-up, then the message loop until the main window closes; the process's exit code.
int ExecutaPrograma();
