#pragma once
// What the entry asks of Windows before Qt starts: the process's application identity, and the console a command
// line was typed in. Elsewhere both do nothing.

// Sets the shell's application identity "Altaruta VA.Trazavuelo.Trazador.<version>", which groups the program's
// windows in the taskbar; skipped without a message where shell32 lacks SetCurrentProcessExplicitAppUserModelID.
void fijarIdentidadAplicacion();

// A program with a window has no console of its own: when started from one with its output not redirected, its
// standard output and error go to that console (UTF-8 while it runs, the console's code page given back at exit).
// Nothing when the output already goes somewhere or there is no such console.
void usarConsolaPadre();
