// The lice and the hit flashes.
#include "lice.h"

#include "main.h"

TTrafil::TTrafil(int left, int top, int width, int height)
    : X(left + width / 2), Y(top + height / 2), Canvas(Form1->Image1->Canvas())
{
}
