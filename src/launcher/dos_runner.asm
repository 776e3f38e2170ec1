; RUN.COM: what the launcher starts inside DOSBox to run a DOS program with
; its command tail exactly as the entry holds it (DOSBox's own command line
; would take ">", "<" and "|" in it for redirections), and to hand the
; program's exit code back. The launcher mounts a private folder as Y: and
; writes RUN.COM and RUN.REQ into it:
;   bytes 0-127    the program's DOS path, ending with a 0 byte
;   bytes 128-255  the command tail as DOS keeps it: a length byte, the
;                  characters, and 0Dh
; RUN.COM loads and runs the program (int 21h 4B00h) and writes its exit code
; (int 21h 4Dh) as one byte into Y:\RUN.RC, or FFh when it could not be started.
; nasm -f bin -o RUN.COM dos_runner.asm; dos_runner.cpp holds the bytes.
        org     100h
        mov     sp, stack_top
        mov     ah, 4Ah                 ; keep 4 KiB, free the rest for the program
        mov     bx, 100h
        int     21h
        mov     ax, 3D00h               ; read RUN.REQ
        mov     dx, request_name
        int     21h
        jc      failed
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, 256
        mov     dx, request
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     [block + 4], cs         ; the parameter block's segments
        mov     [block + 8], cs
        mov     [block + 12], cs
        mov     ax, 4B00h
        mov     dx, request
        mov     bx, block
        push    cs
        pop     es
        int     21h
        mov     sp, stack_top           ; DOS keeps no registers over an exec
        push    cs
        pop     ds
        mov     byte [code], 0FFh
        jc      report
        mov     ah, 4Dh
        int     21h
        mov     [code], al
report: mov     ah, 3Ch                 ; RUN.RC gets the code
        xor     cx, cx
        mov     dx, code_name
        int     21h
        jc      failed
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 1
        mov     dx, code
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     ax, 4C00h
        int     21h
failed: mov     ax, 4C01h
        int     21h

block:  dw      0                       ; the environment: a copy of ours
        dw      request + 128, 0        ; the command tail
        dw      5Ch, 0                  ; the two file control blocks of our PSP
        dw      6Ch, 0
request_name:   db      'Y:\RUN.REQ', 0
code_name:      db      'Y:\RUN.RC', 0
code:   db      0

        section .bss
request:        resb    256
                resb    512
stack_top:
