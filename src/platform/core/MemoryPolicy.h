// How the program's heap gives memory back to the system: a long text or buffer goes back when it
// is freed, and what a finished step freed is returned at once, so one heavy screen's peak does not
// stay resident for the rest of the day.
#pragma once

namespace memory {

// Sets the policy; called once when the application object is made.
void ApplyPolicy();
// Returns the freed pages of the heap to the system; after a step that freed much.
void ReturnFreeMemory();

}
