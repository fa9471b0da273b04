// The one definition of stb_image_write in the program (PNG screenshots).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
