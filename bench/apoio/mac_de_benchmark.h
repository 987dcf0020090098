// A simulated Mac of a benchmark program's own: a fresh folder named in AEROLUME_SIM_DIR for
// the life of the object, deleted afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class MacDeBenchmark {
public:
    MacDeBenchmark() {
        std::string modelo = (std::filesystem::temp_directory_path() / "aerolume-bench-XXXXXX").string();
        if (!mkdtemp(modelo.data())) return;
        pasta_ = modelo;
        setenv("AEROLUME_SIM_DIR", modelo.c_str(), 1);
    }
    ~MacDeBenchmark() {
        std::error_code erro;
        if (!pasta_.empty()) std::filesystem::remove_all(pasta_, erro);
    }
    MacDeBenchmark(const MacDeBenchmark&) = delete;
    MacDeBenchmark& operator=(const MacDeBenchmark&) = delete;

    bool pronto() const { return !pasta_.empty(); }

private:
    std::filesystem::path pasta_;
};
