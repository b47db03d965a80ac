// The module's pictures on Linux: the art tool's resource table, in a section of its own
// that the host reads from the module file (the Windows module carries the same
// pictures as BITMAP resources). The section is not loaded into memory: nothing in the
// module reads it.
__asm__(".pushsection .kt7m_bitmaps,\"\",@progbits\n"
        ".incbin \"" KT7M_BITMAPS_FILE "\"\n"
        ".popsection\n");
