// Debian's Xerces-C 3.2.4 leaks the entity declaration it makes for a
// document's external DTD subset (about 130 bytes per such document). The
// leak checker is told to ignore that one allocation
// site; every other leak still fails the tests.
// Visible, or the sanitizer runtime does not find it under hidden-by-default
// symbols.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // Without frame pointers in the library the stack may end at the prolog
    // scan that calls the DTD scan.
    return "leak:xercesc_3_2::IGXMLScanner::scanDocTypeDecl\n"
           "leak:xercesc_3_2::XMLScanner::scanProlog\n";
}
