// The program start: the application, the main window, the help window, the loop.
#include <exception>
#include <iostream>

#include "main.h"
#include "ponuka.h"

int main()
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (const EToolkitError& error) {
        // The platform could not start: its sentence says why, as it stands.
        std::cerr << error.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "projekt: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
