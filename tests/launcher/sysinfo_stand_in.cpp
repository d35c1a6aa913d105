// Stands in for Windows' System Info program in the Windows stage: registered
// where the About box looks for it, it leaves a file beside itself to show
// that it was started, and with which arguments.
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    std::string self = argc > 0 ? argv[0] : "";
    const std::string::size_type slash = self.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
    std::ofstream marker(folder + "\\stand_in_started.txt");
    marker << "started with " << argc - 1 << " arguments\n";
    return marker ? 0 : 1;
}
