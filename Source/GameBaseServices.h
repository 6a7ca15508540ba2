// The program's own screen and root window, handed to the game object.
#pragma once

void    InstallGameBaseServices();
