// Joins the measures engine to the application: the custom templates at start-up, the measures'
// part of a file rehash, and the recommendation notes in a file's note count.
#pragma once

class TFOApplication;

void InstallMeasuresEngineExtensions(TFOApplication& application);
