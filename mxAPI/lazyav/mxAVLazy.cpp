// FFmpeg's libraries opened on first use instead of linked: together they
// bring in about eighty shared libraries (the codecs' own), which every start
// would otherwise load. Each FFmpeg function the tree calls is defined here
// as a jump through its own slot; a slot first points to a thunk that opens
// the libraries, looks the function up and keeps it in the slot, so that
// later calls cost one indirect jump. The definitions are hidden: each
// library or program that links this has its own, and none stands in for
// FFmpeg's own functions in FFmpeg's libraries.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>
}

#if !defined(__x86_64__) || !defined(__ELF__)
#error "the lazy FFmpeg entry points are written for x86-64 ELF; configure with MXAPI_LAZY_FFMPEG=OFF"
#endif

#define MX_AV_STRINGIFY2(x) #x
#define MX_AV_STRINGIFY(x) MX_AV_STRINGIFY2(x)

// Every FFmpeg function called in the tree; a call to one missing here fails
// to link.
#define MX_AV_FUNCTIONS(X)                                                                                             \
    X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_d2q) X(av_dict_free)     \
    X(av_dict_get) X(av_dict_set) X(av_find_best_stream) X(av_find_input_format) X(av_frame_alloc) X(av_frame_copy)   \
    X(av_frame_free) X(av_frame_get_buffer) X(av_frame_is_writable) X(av_frame_make_writable) X(av_frame_ref)         \
    X(av_frame_unref) X(av_freep) X(av_malloc) X(av_opt_set) X(av_packet_alloc) X(av_packet_free)                     \
    X(av_packet_move_ref) X(av_packet_unref) X(av_pix_fmt_desc_get) X(av_read_frame) X(av_rescale_q) X(av_strerror)   \
    X(avcodec_alloc_context3) X(avcodec_descriptor_get) X(avcodec_find_decoder) X(avcodec_find_encoder)              \
    X(avcodec_find_encoder_by_name) X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2)                 \
    X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_receive_packet) X(avcodec_send_frame)         \
    X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info)             \
    X(avformat_open_input) X(avformat_seek_file) X(avio_alloc_context) X(avio_context_free) X(swr_alloc_set_opts2)    \
    X(swr_convert) X(swr_free) X(swr_get_delay) X(swr_get_out_samples) X(swr_init) X(sws_freeContext)                \
    X(sws_getCachedContext) X(sws_getCoefficients) X(sws_getColorspaceDetails) X(sws_getContext) X(sws_scale)         \
    X(sws_setColorspaceDetails)

namespace {

// The same major versions the headers describe, so that the calls match.
const char* const kLibraries[] = {
    "libavformat.so." MX_AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libavcodec.so." MX_AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavutil.so." MX_AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." MX_AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libswresample.so." MX_AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
};
constexpr int kLibraryCount = sizeof(kLibraries) / sizeof(kLibraries[0]);

// Opened once and never closed.
void* const* handles()
{
    static void* opened[kLibraryCount] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < kLibraryCount; ++i) {
            opened[i] = ::dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
            if (!opened[i]) {
                std::fprintf(stderr, "FFmpeg cannot be opened: %s\n", ::dlerror());
                std::abort();
            }
        }
    });
    return opened;
}

} // namespace

// The first call of a function: its address, kept in its slot. Called by the
// thunk below with every argument register saved.
extern "C" __attribute__((visibility("hidden"), used)) void* mxAVResolve(void** slot, const char* name)
{
    void* const* libraries = handles();
    void* function = nullptr;
    for (int i = 0; i < kLibraryCount && !function; ++i)
        function = ::dlsym(libraries[i], name);
    if (!function) {
        std::fprintf(stderr, "FFmpeg lacks %s\n", name);
        std::abort();
    }
    __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    return function;
}

// r11: the slot, r10: the name. The argument registers (and rax, the vector
// register count of a variadic call) are saved around the look-up, and the
// stack is as the caller left it when the function itself is jumped to, so
// that arguments passed on the stack and a returned structure's address
// arrive unchanged.
asm(R"(
    .text
    .p2align 4
    .type mxAVResolveCommon, @function
mxAVResolveCommon:
    .cfi_startproc
    endbr64
    pushq %rdi
    .cfi_adjust_cfa_offset 8
    pushq %rsi
    .cfi_adjust_cfa_offset 8
    pushq %rdx
    .cfi_adjust_cfa_offset 8
    pushq %rcx
    .cfi_adjust_cfa_offset 8
    pushq %r8
    .cfi_adjust_cfa_offset 8
    pushq %r9
    .cfi_adjust_cfa_offset 8
    pushq %rax
    .cfi_adjust_cfa_offset 8
    subq $128, %rsp
    .cfi_adjust_cfa_offset 128
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq %r11, %rdi
    movq %r10, %rsi
    call mxAVResolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $128, %rsp
    .cfi_adjust_cfa_offset -128
    popq %rax
    .cfi_adjust_cfa_offset -8
    popq %r9
    .cfi_adjust_cfa_offset -8
    popq %r8
    .cfi_adjust_cfa_offset -8
    popq %rcx
    .cfi_adjust_cfa_offset -8
    popq %rdx
    .cfi_adjust_cfa_offset -8
    popq %rsi
    .cfi_adjust_cfa_offset -8
    popq %rdi
    .cfi_adjust_cfa_offset -8
    jmp *%r11
    .cfi_endproc
    .size mxAVResolveCommon, .-mxAVResolveCommon
)");

#define MX_AV_ENTRY(name)                                                                                              \
    asm(".text\n"                                                                                                      \
        "    .p2align 4\n"                                                                                             \
        "    .globl " #name "\n"                                                                                       \
        "    .hidden " #name "\n"                                                                                      \
        "    .type " #name ", @function\n" #name ":\n"                                                               \
        "    endbr64\n"                                                                                                \
        "    jmp *mxAVSlot_" #name "(%rip)\n"                                                                          \
        "    .size " #name ", .-" #name "\n"                                                                           \
        "    .type mxAVFirst_" #name ", @function\n"                                                                   \
        "mxAVFirst_" #name ":\n"                                                                                       \
        "    endbr64\n"                                                                                                \
        "    leaq mxAVSlot_" #name "(%rip), %r11\n"                                                                    \
        "    leaq mxAVName_" #name "(%rip), %r10\n"                                                                    \
        "    jmp mxAVResolveCommon\n"                                                                                  \
        "    .size mxAVFirst_" #name ", .-mxAVFirst_" #name "\n"                                                       \
        "    .data\n"                                                                                                  \
        "    .p2align 3\n"                                                                                             \
        "mxAVSlot_" #name ":\n"                                                                                        \
        "    .quad mxAVFirst_" #name "\n"                                                                              \
        "    .section .rodata\n"                                                          \
        "mxAVName_" #name ":\n"                                                                                        \
        "    .asciz \"" #name "\"\n"                                                                                   \
        "    .text\n");

MX_AV_FUNCTIONS(MX_AV_ENTRY)
