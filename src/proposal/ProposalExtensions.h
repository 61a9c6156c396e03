// Joins the measures engine to the application: the custom templates at start-up and the measures'
// part of a file rehash.
#pragma once

class TFOApplication;

void InstallMeasuresEngineExtensions(TFOApplication& application);
