// Qt keeps the flick gesture recognizer that QScroller::grabGesture creates for each list view
// until its gesture manager goes, which happens after the leak check of the sanitizer runs.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScroller::grabGesture\n";
}
