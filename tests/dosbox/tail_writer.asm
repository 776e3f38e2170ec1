; TAILWR.COM, a DOS program for the DOSBox test: writes its command tail
; (the bytes after the length byte at 80h) into TAIL.TXT in the current
; directory, then ends with exit code 7, or 1 when the file cannot be made.
        org     100h
        mov     ah, 3Ch                 ; create TAIL.TXT
        xor     cx, cx
        mov     dx, name
        int     21h
        jc      failed
        mov     bx, ax
        mov     ah, 40h                 ; write the tail
        xor     ch, ch
        mov     cl, [80h]
        mov     dx, 81h
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     ax, 4C07h
        int     21h
failed: mov     ax, 4C01h
        int     21h
name:   db      'TAIL.TXT', 0
