// Going back one screen with the wait message, as the back and cancel buttons do. When nothing is
// left to go back to (a switch to Home that the screen refused has already forgotten the previous
// screens), the button leads Home instead of doing nothing.
#pragma once

void BackOrHome();
