// Makes the game object and runs its start-up.
#pragma once

void    CreateGame();
