// The game object's work in the layers above the shell: the screen frame, the window toolkit's
// root window and default resources, the overlay sets and the slide show.
#pragma once

// Hands the services to the game object (SetGameBaseServices) and lets the slide show count its
// pictures among the game object's drawn frames while a game object exists. The program calls
// it once before it creates the game.
void    InstallGameBaseServices();
