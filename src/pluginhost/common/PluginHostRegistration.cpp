// The dynamic classes of the plug-in host, registered while the program
// loads; the subsystem library is linked whole so this file is kept.
