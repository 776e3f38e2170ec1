; CDREAD.COM, a DOS program for the DOSBox media test: copies the first
; bytes of D:\HELLO.TXT (the CD image beside it) into CDREAD.TXT in the
; current directory, then ends with exit code 7; 1 when the CD's file
; cannot be read, 2 when the copy cannot be made.
        org     100h
        mov     ax, 3D00h               ; open D:\HELLO.TXT for reading
        mov     dx, source
        int     21h
        jc      nocd
        mov     bx, ax
        mov     ah, 3Fh                 ; read up to 64 bytes
        mov     cx, 64
        mov     dx, buffer
        int     21h
        jc      nocd
        mov     [count], ax
        mov     ah, 3Eh
        int     21h
        mov     ah, 3Ch                 ; create CDREAD.TXT
        xor     cx, cx
        mov     dx, target
        int     21h
        jc      nocopy
        mov     bx, ax
        mov     ah, 40h
        mov     cx, [count]
        mov     dx, buffer
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     ax, 4C07h
        int     21h
nocd:   mov     ax, 4C01h
        int     21h
nocopy: mov     ax, 4C02h
        int     21h
source: db      'D:\HELLO.TXT', 0
target: db      'CDREAD.TXT', 0
count:  dw      0
buffer: times 64 db 0
