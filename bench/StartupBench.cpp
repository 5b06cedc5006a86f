// One start-up of the program, measured: Qt started as the main block starts it, then the main
// form built (its connection opened, its stored-open header dataset bound). Prints
//   rows=<label> startup_ms=<wall time of the form's creation> peak_rss_kib=<ru_maxrss after it>
// The profile comes from $XDG_CONFIG_HOME/dbx/settings.ini, as for the program itself.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "FrmOstrel.h"
#include "forms/Application.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_bench ROWS_LABEL\n");
        return 2;
    }
    const char* rowsLabel = argv[1];
    forms::TApplication application(argc, argv);
    try {
        // Built directly rather than through CreateForm: a failure must end the run with a
        // message, not wait on a modal box nobody can see.
        const auto start = std::chrono::steady_clock::now();
        TFormOstrel form;
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        if (!form.CDS_SaleMaster->Active()) {
            std::fprintf(stderr, "startup_bench: CDS_SaleMaster is not open after start-up\n");
            return 1;
        }
        std::printf("rows=%s startup_ms=%.1f peak_rss_kib=%ld\n", rowsLabel, elapsed.count(), usage.ru_maxrss);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: start-up failed: %s\n", e.what());
        return 1;
    }
}
