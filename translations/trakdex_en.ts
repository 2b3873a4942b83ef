<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ko_KR">
<context>
    <name>CAboutBox</name>
    <message>
        <source>Trakdex 关于</source>
        <translation>About Trakdex</translation>
    </message>
    <message>
        <source>Trakdex.dat 汉化</source>
        <translation>Trakdex.dat editor</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CFindBar</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Look in</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>单元格匹配</source>
        <translation>Whole cell</translation>
    </message>
    <message>
        <source>全部单元格</source>
        <translation>All cells</translation>
    </message>
    <message>
        <source>当前列</source>
        <translation>Current column</translation>
    </message>
    <message>
        <source>选定区域</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>목록의 끝까지 찾았습니다. 처음부터 다시 찾았습니다..</source>
        <translation>Reached the end of the list; continued from the top.</translation>
    </message>
    <message>
        <source>목록의 처음까지 찾았습니다. 끝부터 다시 찾았습니다..</source>
        <translation>Reached the top of the list; continued from the end.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 을(를) 찾을 수 없습니다..</source>
        <translation>Cannot find &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>모두 바꾸기: 바뀐 칸 %1 개..</source>
        <translation>Replace All: cells changed: %1.</translation>
    </message>
</context>
<context>
    <name>CListDialog</name>
    <message>
        <source>%1 개 항목.. 줄을 두 번 누르면 그 행으로 갑니다..</source>
        <translation>Items: %1. Double-click a line to go to its row.</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>진행 중인 작업을 취소하고 닫을까요?..</source>
        <translation>Cancel the work in progress and close?</translation>
    </message>
</context>
<context>
    <name>Columns</name>
    <message>
        <source>#**#</source>
        <translation>#**#</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>FileName(QNT)</source>
        <translation>FileName(QNT)</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>最新歌曲</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>上次更新</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>Won_Price</source>
        <translation>Won_Price</translation>
    </message>
    <message>
        <source>Gem_Price</source>
        <translation>Gem_Price</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Artist</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>FileName(QMD)</source>
        <translation>FileName(QMD)</translation>
    </message>
    <message>
        <source>QNTVer.</source>
        <translation>QNTVer.</translation>
    </message>
    <message>
        <source>FileVer</source>
        <translation>FileVer</translation>
    </message>
    <message>
        <source>GENRE</source>
        <translation>GENRE</translation>
    </message>
    <message>
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message>
        <source>Ver.</source>
        <translation>Ver.</translation>
    </message>
    <message>
        <source>Register Date</source>
        <translation>Register Date</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>메모리가 부족합니다..</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>파일을 찾을 수 없습니다: %1..</source>
        <translation>File not found: %1.</translation>
    </message>
    <message>
        <source>파일에 접근할 권한이 없습니다: %1..</source>
        <translation>Permission denied: %1.</translation>
    </message>
    <message>
        <source>다른 프로그램이 파일을 사용하고 있습니다: %1..</source>
        <translation>Another program is using the file: %1.</translation>
    </message>
    <message>
        <source>파일이 아니라 폴더입니다: %1..</source>
        <translation>This is a folder, not a file: %1.</translation>
    </message>
    <message>
        <source>일반 파일이 아닙니다: %1..</source>
        <translation>Not a regular file: %1.</translation>
    </message>
    <message>
        <source>파일 경로가 올바르지 않습니다: %1..</source>
        <translation>Invalid file path: %1.</translation>
    </message>
    <message>
        <source>파일을 읽는 중 오류가 발생했습니다: %1..</source>
        <translation>An error occurred while reading the file: %1.</translation>
    </message>
    <message>
        <source>파일을 쓰는 중 오류가 발생했습니다: %1..</source>
        <translation>An error occurred while writing the file: %1.</translation>
    </message>
    <message>
        <source>디스크가 가득 찼습니다: %1..</source>
        <translation>The disk is full: %1.</translation>
    </message>
    <message>
        <source>파일 오류가 발생했습니다: %1..</source>
        <translation>A file error occurred: %1.</translation>
    </message>
    <message>
        <source>%1 파일이 중간에 끝났습니다. 온전한 항목만 읽었습니다 (곡 %2 개, 신곡 %3 개, 가격 %4 개, 등록일 %5 개)..</source>
        <translation>%1 ends early. Only its whole entries were read (songs: %2, new-song entries: %3, prices: %4, register dates: %5).</translation>
    </message>
    <message>
        <source>%1 파일이 중간에 끝났습니다. 온전한 항목만 읽었습니다 (신곡 %2 개, 가격 %3 개, 등록일 %4 개)..</source>
        <translation>%1 ends early. Only its whole entries were read (new-song entries: %2, prices: %3, register dates: %4).</translation>
    </message>
    <message>
        <source>%1 파일의 마지막 표 뒤에 %2 바이트가 더 있습니다. 그 바이트는 읽지 않았습니다..</source>
        <translation>%1 has more bytes after its last table (%2). Those bytes were not read.</translation>
    </message>
    <message>
        <source>파일이 중간에 끝났습니다. 온전한 항목만 읽었습니다</source>
        <translation>the file ends early; only its whole entries were read</translation>
    </message>
    <message>
        <source>파일의 마지막 표 뒤에 %1 바이트가 더 있습니다</source>
        <translation>the file has more bytes after its last table (%1)</translation>
    </message>
    <message>
        <source>가격이 정해진 곡이 %1 개, 신곡이 %2 개 있습니다..</source>
        <translation>Songs with a price: %1. New songs: %2.</translation>
    </message>
    <message>
        <source>가격이 정해진 곡이 %1 개 있습니다..</source>
        <translation>Songs with a price: %1.</translation>
    </message>
    <message>
        <source>신곡이 %1 개 있습니다..</source>
        <translation>New songs: %1.</translation>
    </message>
    <message>
        <source>가격이 정해진 곡도, 신곡도 없습니다..</source>
        <translation>No song has a price and none is new.</translation>
    </message>
    <message>
        <source>qnt 파일을 읽는 중..</source>
        <translation>Reading qnt files...</translation>
    </message>
    <message>
        <source>Total : %1</source>
        <translation>Total : %1</translation>
    </message>
    <message>
        <source>저장 할 내용이 없습니다..</source>
        <translation>There is nothing to save.</translation>
    </message>
    <message>
        <source>%1 파일은 목록과 함께 저장되는 가격 파일이라서 그 이름으로는 목록을 저장할 수 없습니다..</source>
        <translation>%1 is the price file saved with the list, so the list cannot be saved under that name.</translation>
    </message>
    <message>
        <source>Select the fodler that JMN files are included</source>
        <translation>Select the folder that holds the chart files</translation>
    </message>
    <message>
        <source>폴더 열기 실패..</source>
        <translation>No folder was opened.</translation>
    </message>
    <message>
        <source>qnt 파일 로드 실패..</source>
        <translation>Could not load the qnt files.</translation>
    </message>
    <message>
        <source>Trakdex.dat 파일을 먼저 열어주세요..</source>
        <translation>Open a Trakdex.dat file first.</translation>
    </message>
    <message>
        <source>변경 내용을 %1 파일에 저장하시겠습니까..</source>
        <translation>Save the changes to %1?</translation>
    </message>
    <message>
        <source>%1 파일이 이미 있습니다. 새 목록으로 바꾸시겠습니까..</source>
        <translation>%1 already exists. Replace it with the new list?</translation>
    </message>
    <message>
        <source>%1 파일은 지금 목록을 읽어 온 파일이 아닙니다. 이 파일을 지금 목록으로 바꾸시겠습니까..</source>
        <translation>%1 is not the file the open list was read from. Replace it with the open list?</translation>
    </message>
    <message>
        <source>%1 파일은 손상되어 있습니다. 저장하면 이 파일이 읽을 수 있었던 내용만으로 바뀝니다. 저장하시겠습니까..</source>
        <translation>%1 is damaged. Saving replaces it with only what could be read from it. Save?</translation>
    </message>
    <message>
        <source>%1 파일을 마지막으로 읽거나 저장한 뒤에 다른 프로그램이 바꾸었습니다. 덮어쓰시겠습니까..</source>
        <translation>Another program changed %1 since it was last read or saved. Overwrite it?</translation>
    </message>
    <message>
        <source>%1 폴더에 쓸 수 없어서 저장하기 전에 사본을 만들 수 없습니다. 사본 없이 파일에 바로 쓰시겠습니까..</source>
        <translation>The folder %1 cannot be written, so no copy can be made before saving. Write straight into the file, without a copy?</translation>
    </message>
    <message>
        <source>%1 파일은 지금 목록의 파일이라서 덮어쓸 수 없습니다..</source>
        <translation>%1 is the open list&apos;s file and cannot be overwritten.</translation>
    </message>
    <message>
        <source>%1 파일은 지금 목록의 가격 파일이라서 덮어쓸 수 없습니다..</source>
        <translation>%1 is the open list&apos;s price file and cannot be overwritten.</translation>
    </message>
    <message>
        <source>작업을 취소했습니다. 목록과 파일은 그대로입니다..</source>
        <translation>Cancelled. The list and the files are as they were.</translation>
    </message>
    <message>
        <source>목록을 표에 채우는 중..</source>
        <translation>Filling the grid with the list...</translation>
    </message>
    <message>
        <source>목록 파일을 읽는 중..</source>
        <translation>Reading the list file...</translation>
    </message>
    <message>
        <source>목록을 검사하는 중..</source>
        <translation>Checking the list...</translation>
    </message>
    <message>
        <source>두 목록을 비교하는 중..</source>
        <translation>Comparing the two lists...</translation>
    </message>
    <message>
        <source>CSV 파일을 읽는 중..</source>
        <translation>Reading the CSV file...</translation>
    </message>
    <message>
        <source>%1 코드 페이지에 없는 글자는 넣을 수 없습니다</source>
        <translation>characters outside the code page %1 cannot be entered</translation>
    </message>
    <message>
        <source>고칠 수 없는 칸입니다</source>
        <translation>this cell cannot be changed</translation>
    </message>
    <message>
        <source>표에 그런 칸이 없습니다</source>
        <translation>there is no such cell in the grid</translation>
    </message>
    <message>
        <source>지금은 표를 고칠 수 없습니다</source>
        <translation>the grid cannot be changed now</translation>
    </message>
    <message>
        <source>%1행 %2 칸: %3..</source>
        <translation>Row %1, %2: %3.</translation>
    </message>
    <message>
        <source>%1부터 %2까지의 정수만 넣을 수 있습니다</source>
        <translation>only whole numbers from %1 to %2 can be entered</translation>
    </message>
    <message>
        <source>32비트 실수에 담기는 유한한 십진수만 넣을 수 있습니다</source>
        <translation>only finite decimal numbers that fit a 32-bit float can be entered</translation>
    </message>
    <message>
        <source>제어 문자가 없고 %1 코드 페이지로 %2바이트 이하인 글자만 넣을 수 있습니다</source>
        <translation>only text without control characters, at most %2 bytes in the code page %1, can be entered</translation>
    </message>
    <message>
        <source>장르 표의 이름(%1)이나 0부터 65535까지의 정수만 넣을 수 있습니다</source>
        <translation>only a name of the genre table (%1) or a whole number from 0 to 65535 can be entered</translation>
    </message>
    <message>
        <source>블록 위에 복사할 행이 없습니다..</source>
        <translation>There is no row above the block to copy.</translation>
    </message>
    <message>
        <source>바꿀 칸을 찾는 중..</source>
        <translation>Finding the cells to replace...</translation>
    </message>
    <message>
        <source>%1 번 열은 없습니다..</source>
        <translation>There is no column %1.</translation>
    </message>
    <message>
        <source>%1 열의 필터 &quot;%2&quot;: %3..</source>
        <translation>Filter &quot;%2&quot; of column %1: %3.</translation>
    </message>
    <message>
        <source>%1행은 필터에 가려져 있습니다..</source>
        <translation>Row %1 is hidden by the filter.</translation>
    </message>
    <message>
        <source>숫자 N, 비교 &lt;N, &gt;N, &lt;=N, &gt;=N, 범위 N..M, 빈 칸을 찾는 = 중 하나여야 합니다</source>
        <translation>it must be a number N, a comparison &lt;N, &gt;N, &lt;=N, &gt;=N, a range N..M, or = for empty cells</translation>
    </message>
    <message>
        <source>범위 N..M 의 N 이 M 보다 큽니다</source>
        <translation>N is greater than M in the range N..M</translation>
    </message>
    <message>
        <source>그런 열이 없습니다</source>
        <translation>there is no such column</translation>
    </message>
    <message>
        <source>CSV 가져오기: 바뀐 칸 %1 개, 바뀐 줄 %2 개..</source>
        <translation>CSV import: cells changed: %1, lines changed: %2.</translation>
    </message>
    <message>
        <source>%1 외 %2 개</source>
        <translation>%1 and %2 more</translation>
    </message>
    <message>
        <source>%1 가져오지 않았습니다..</source>
        <translation>%1 Nothing was imported.</translation>
    </message>
    <message>
        <source>CSV 파일 %1번째 줄의 따옴표가 맞지 않습니다.</source>
        <translation>Line %1 of the CSV file has an unmatched quote.</translation>
    </message>
    <message>
        <source>CSV 파일에 머리글이 없습니다.</source>
        <translation>The CSV file has no header.</translation>
    </message>
    <message>
        <source>표에 열 제목이 없습니다.</source>
        <translation>The grid has no column titles.</translation>
    </message>
    <message>
        <source>CSV 파일의 머리글이 표의 열 제목과 다릅니다: %1번째 열 %2 (표: %3).</source>
        <translation>The CSV file&apos;s header differs from the grid&apos;s column titles: column %1 is %2 (grid: %3).</translation>
    </message>
    <message>
        <source>CSV 파일 %1번째 줄의 곡 ID %2 은(는) 표에 없습니다.</source>
        <translation>The song ID %2 of line %1 of the CSV file is not in the grid.</translation>
    </message>
    <message>
        <source>CSV 파일 %1번째 줄의 곡 ID %2 은(는) 표에 %3 개뿐인데 앞선 줄이 이미 모두 차지했습니다 (줄 번호: %4).</source>
        <translation>Earlier lines have taken every row of the grid with the song ID %2 of line %1 of the CSV file (rows with it: %3; lines: %4).</translation>
    </message>
    <message>
        <source>CSV 파일 %1번째 줄의 칸이 %2 개입니다 (%3 개여야 합니다).</source>
        <translation>The number of fields on line %1 of the CSV file is %2; it must be %3.</translation>
    </message>
    <message>
        <source>CSV 파일 %1번째 줄의 곡 ID %2를 읽을 수 없습니다.</source>
        <translation>The song ID %2 of line %1 of the CSV file cannot be read.</translation>
    </message>
    <message>
        <source>CSV 파일 %1번째 줄의 %2 칸: %3.</source>
        <translation>Line %1 of the CSV file, %2: %3.</translation>
    </message>
    <message>
        <source>检查</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>목록에서 문제를 찾지 못했습니다..</source>
        <translation>No problems were found in the list.</translation>
    </message>
    <message>
        <source>%1 항목 %2, ID %3: </source>
        <translation>%1 entry %2, ID %3: </translation>
    </message>
    <message>
        <source>%1 행, ID %2: </source>
        <translation>Row %1, ID %2: </translation>
    </message>
    <message>
        <source>신곡</source>
        <translation>New-song</translation>
    </message>
    <message>
        <source>가격</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>등록일</source>
        <translation>Register date</translation>
    </message>
    <message>
        <source>%1 의 바이트를 코드 페이지 %2 로 읽을 수 없습니다..</source>
        <translation>the bytes of %1 cannot be read in the code page %2.</translation>
    </message>
    <message>
        <source>%1 이(가) %2 바이트를 NUL 없이 모두 채웁니다..</source>
        <translation>%1 fills all %2 bytes without a NUL.</translation>
    </message>
    <message>
        <source>곡 ID 가 %1 행의 곡과 같습니다..</source>
        <translation>the song ID is the same as that of the song in row %1.</translation>
    </message>
    <message>
        <source>장르 번호 %1 은(는) 장르 표(0~%2)에 없습니다..</source>
        <translation>the genre number %1 is not in the genre table (0 to %2).</translation>
    </message>
    <message>
        <source>이 ID 의 곡이 없습니다..</source>
        <translation>no song has this ID.</translation>
    </message>
    <message>
        <source>%1 항목 %2 은(는) 항목 %3 과(와) ID 가 같아 읽히지 않습니다..</source>
        <translation>%1 entry %2 has the same ID as entry %3 and is never read.</translation>
    </message>
    <message>
        <source>곡이 %1 개뿐이라 이 등록일은 어느 곡의 것도 아닙니다..</source>
        <translation>this register date is past the last song (songs: %1).</translation>
    </message>
    <message>
        <source>등록일 항목 %1 의 ID 가 %2 입니다..</source>
        <translation>the ID of register date entry %1 is %2.</translation>
    </message>
    <message>
        <source>등록일이 YYYY-MM-DD 형식의 실제 날짜가 아닙니다 (%1)..</source>
        <translation>the register date is not a real date of the form YYYY-MM-DD (%1).</translation>
    </message>
    <message>
        <source>등록일 항목이 없습니다 (등록일 표는 %1 개뿐입니다; 저장하면 오늘 날짜가 들어갑니다)..</source>
        <translation>there is no register date entry (entries in the register date table: %1; a save gives it today&apos;s date).</translation>
    </message>
    <message>
        <source>%1: %2..</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>%1 파일과 목록이 같습니다..</source>
        <translation>The list is the same as %1.</translation>
    </message>
    <message>
        <source>变更</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>对方行</source>
        <translation>Other row</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>列</source>
        <translation>Column</translation>
    </message>
    <message>
        <source>旧值</source>
        <translation>Old value</translation>
    </message>
    <message>
        <source>新值</source>
        <translation>New value</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Removed</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Moved</translation>
    </message>
    <message>
        <source>删除条目</source>
        <translation>Entry removed</translation>
    </message>
    <message>
        <source>添加条目</source>
        <translation>Entry added</translation>
    </message>
    <message>
        <source>添加谱面</source>
        <translation>Add Song Pack</translation>
    </message>
    <message>
        <source>%1 파일을 읽을 수 없습니다. 아무 곡도 추가하지 않았습니다..</source>
        <translation>%1 cannot be read. No song was added.</translation>
    </message>
    <message>
        <source>%1 파일이 비어 있습니다. 아무 곡도 추가하지 않았습니다..</source>
        <translation>%1 is empty. No song was added.</translation>
    </message>
    <message>
        <source>%1 폴더를 열 수 없습니다. 아무 곡도 추가하지 않았습니다..</source>
        <translation>The folder %1 cannot be opened. No song was added.</translation>
    </message>
    <message>
        <source>%1 폴더에 qnt 파일이 없습니다. 아무 곡도 추가하지 않았습니다..</source>
        <translation>The folder %1 has no qnt files. No song was added.</translation>
    </message>
    <message>
        <source>%1 파일과 %2 파일의 곡 ID 가 %3 로 같습니다. 아무 곡도 추가하지 않았습니다..</source>
        <translation>%1 and %2 have the same song ID, %3. No song was added.</translation>
    </message>
    <message>
        <source>곡 ID %1 인 곡이 목록에 %2 개 있어 %3 파일로 바꿀 곡을 알 수 없습니다. 아무 곡도 추가하지 않았습니다..</source>
        <translation>The list has more than one song with the ID %1 (%2), so the song that %3 replaces is not known. No song was added.</translation>
    </message>
    <message>
        <source>곡 %1 개를 추가하고 %2 개를 갱신했습니다. %3 개는 바뀌지 않았습니다..</source>
        <translation>Songs added: %1, updated: %2, unchanged: %3.</translation>
    </message>
    <message>
        <source>谱面文件</source>
        <translation>Chart file</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>未变</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>比较: %1</source>
        <translation>Compare: %1</translation>
    </message>
</context>
<context>
    <name>QtShell</name>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择文件夹(&amp;F)</source>
        <translation>Choose &amp;Folder</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>준비</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source> (손상된 파일)</source>
        <translation> (damaged file)</translation>
    </message>
    <message>
        <source>%1 파일을 다른 프로그램이 바꾸었습니다..</source>
        <translation>Another program changed %1.</translation>
    </message>
    <message>
        <source>重新打开</source>
        <translation>Reopen</translation>
    </message>
    <message>
        <source>%1 / %2 행</source>
        <translation>%1 / %2 rows</translation>
    </message>
    <message>
        <source>升序排序(&amp;S)</source>
        <translation>&amp;Sort Ascending</translation>
    </message>
    <message>
        <source>降序排序(&amp;O)</source>
        <translation>S&amp;ort Descending</translation>
    </message>
    <message>
        <source>文件顺序(&amp;L)</source>
        <translation>Fi&amp;le Order</translation>
    </message>
    <message>
        <source>内置文字(&amp;B)</source>
        <translation>&amp;Built-in Texts</translation>
    </message>
    <message>
        <source>English(&amp;E)</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Trakdex.dat 查找(&amp;N)	Ctrl+N</source>
        <translation>&amp;New from Chart Folder...	Ctrl+N</translation>
    </message>
    <message>
        <source>Trakdex.dat 打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open Trakdex.dat...	Ctrl+O</translation>
    </message>
    <message>
        <source>Trakdex.dat 保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save Trakdex.dat	Ctrl+S</translation>
    </message>
    <message>
        <source>文件另存为(&amp;A)	Ctrl+Shift+S</source>
        <translation>Save &amp;As...	Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>MusicPrice.dat  打开(&amp;M)</source>
        <translation>Open &amp;MusicPrice.dat...</translation>
    </message>
    <message>
        <source>收缩(&amp;U)..</source>
        <translation>Appl&amp;y Edits</translation>
    </message>
    <message>
        <source>排列(&amp;D)</source>
        <translation>A&amp;dd Song</translation>
    </message>
    <message>
        <source>添加谱面(&amp;G)...</source>
        <translation>Add Son&amp;g Pack...</translation>
    </message>
    <message>
        <source>导出为文本(&amp;T)</source>
        <translation>Export as &amp;Text</translation>
    </message>
    <message>
        <source>导出为 CSV(&amp;E)...</source>
        <translation>&amp;Export as CSV...</translation>
    </message>
    <message>
        <source>导入 CSV(&amp;I)...</source>
        <translation>&amp;Import CSV...</translation>
    </message>
    <message>
        <source>检查(&amp;K)...</source>
        <translation>Chec&amp;k List...</translation>
    </message>
    <message>
        <source>比较(&amp;C)...</source>
        <translation>&amp;Compare with List...</translation>
    </message>
    <message>
        <source>打印(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印预览(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>打印设置(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>撤销(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>重做(&amp;R)	Ctrl+Y</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>剪切(&amp;T)	Ctrl+X</source>
        <translation>Cu&amp;t	Ctrl+X</translation>
    </message>
    <message>
        <source>复制(&amp;C)	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)	Ctrl+V</source>
        <translation>&amp;Paste	Ctrl+V</translation>
    </message>
    <message>
        <source>删除(&amp;D)	Del</source>
        <translation>&amp;Delete	Del</translation>
    </message>
    <message>
        <source>全选(&amp;A)	Ctrl+A</source>
        <translation>Select &amp;All	Ctrl+A</translation>
    </message>
    <message>
        <source>向下填充(&amp;I)	Ctrl+D</source>
        <translation>F&amp;ill Down	Ctrl+D</translation>
    </message>
    <message>
        <source>删除歌曲(&amp;M)	Ctrl+-</source>
        <translation>Re&amp;move Songs	Ctrl+-</translation>
    </message>
    <message>
        <source>查找(&amp;F)...	Ctrl+F</source>
        <translation>&amp;Find...	Ctrl+F</translation>
    </message>
    <message>
        <source>查找下一个(&amp;N)	F3</source>
        <translation>Find &amp;Next	F3</translation>
    </message>
    <message>
        <source>查找上一个(&amp;V)	Shift+F3</source>
        <translation>Find Pre&amp;vious	Shift+F3</translation>
    </message>
    <message>
        <source>替换(&amp;H)...	Ctrl+H</source>
        <translation>R&amp;eplace...	Ctrl+H</translation>
    </message>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>按钮(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>筛选行(&amp;F)	Ctrl+Shift+L</source>
        <translation>&amp;Filter Row	Ctrl+Shift+L</translation>
    </message>
    <message>
        <source>语言(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Trakdex 关于(&amp;A)...</source>
        <translation>&amp;About Trakdex...</translation>
    </message>
    <message>
        <source>이 열의 값으로 행을 오름차순 정렬합니다</source>
        <translation>Sort the rows by this column&apos;s values, ascending</translation>
    </message>
    <message>
        <source>이 열의 값으로 행을 내림차순 정렬합니다</source>
        <translation>Sort the rows by this column&apos;s values, descending</translation>
    </message>
    <message>
        <source>행을 목록 파일의 순서로 되돌립니다</source>
        <translation>Put the rows back in the list file&apos;s order</translation>
    </message>
    <message>
        <source>适合列宽(&amp;W)</source>
        <translation>Fit Column &amp;Width</translation>
    </message>
    <message>
        <source>이 열의 너비를 가장 긴 텍스트에 맞춥니다</source>
        <translation>Fit this column&apos;s width to its longest text</translation>
    </message>
    <message>
        <source>选择整列(&amp;C)</source>
        <translation>Select Whole &amp;Column</translation>
    </message>
    <message>
        <source>이 열의 모든 칸을 선택합니다</source>
        <translation>Select every cell of this column</translation>
    </message>
    <message>
        <source>새 문서를 작성합니다
Trakdex.dat 파일 만들기</source>
        <translation>Make a new list from a folder of charts
New Trakdex.dat</translation>
    </message>
    <message>
        <source>기존 문서를 엽니다
Trakdex.dat 파일 열기</source>
        <translation>Open an existing list
Open Trakdex.dat</translation>
    </message>
    <message>
        <source>현재 열린 문서를 저장합니다
Trakdex.dat 파일 저장</source>
        <translation>Save the open list
Save Trakdex.dat</translation>
    </message>
    <message>
        <source>현재 열린 문서를 다른 이름으로 저장합니다
다른 이름으로 저장</source>
        <translation>Save the open list under another name
Save As</translation>
    </message>
    <message>
        <source>고른 qnt 파일이나 폴더의 곡을 목록에 더하고, ID 가 같은 곡은 새 qnt 로 바꿉니다
곡 묶음 추가</source>
        <translation>Add the songs of the chosen qnt files or folder to the list; a song with the same ID takes the new qnt
Add Song Pack</translation>
    </message>
    <message>
        <source>목록에서 겹치는 ID, 곡이 없는 항목, 잘못된 날짜와 텍스트를 찾습니다
목록 검사</source>
        <translation>Look for repeated IDs, entries without a song, and bad dates and texts in the list
Check List</translation>
    </message>
    <message>
        <source>현재 목록을 다른 목록 파일과 비교합니다
목록 비교</source>
        <translation>Compare the open list with another list file
Compare Lists</translation>
    </message>
    <message>
        <source>현재 열린 문서를 인쇄합니다
인쇄</source>
        <translation>Print the open list
Print</translation>
    </message>
    <message>
        <source>쪽 전체를 표시합니다
인쇄 미리 보기</source>
        <translation>Show whole pages
Print Preview</translation>
    </message>
    <message>
        <source>프린터와 인쇄 옵션을 변경합니다
인쇄 설정</source>
        <translation>Change the printer and the printing options
Print Setup</translation>
    </message>
    <message>
        <source>응용 프로그램을 종료하기 위해 문서를 저장할 것인지 묻습니다
종료</source>
        <translation>Quit the program, asking first whether to save the list
Exit</translation>
    </message>
    <message>
        <source>도구 모음을 보이거나 감춥니다
도구 모음 전환</source>
        <translation>Show or hide the toolbar
Toggle Toolbar</translation>
    </message>
    <message>
        <source>상태 표시줄을 표시하거나 감춥니다
상태 표시줄 전환</source>
        <translation>Show or hide the status bar
Toggle Status Bar</translation>
    </message>
    <message>
        <source>열마다 필터 칸이 있는 줄을 표 머리글 아래에 보이거나 감춥니다
필터 줄 전환</source>
        <translation>Show or hide the row of filter fields under the grid&apos;s header
Toggle Filter Row</translation>
    </message>
    <message>
        <source>프로그램 정보와 버전 정보, 저작권 정보를 표시합니다
정보</source>
        <translation>Show the program&apos;s information, version and copyright
About</translation>
    </message>
    <message>
        <source>선택 부분을 잘라내어 클립보드에 넣습니다
잘라내기</source>
        <translation>Cut the selection and put it on the clipboard
Cut</translation>
    </message>
    <message>
        <source>선택 부분을 복사하여 클립보드에 넣습니다
복사</source>
        <translation>Copy the selection to the clipboard
Copy</translation>
    </message>
    <message>
        <source>클립보드의 내용을 붙여 넣습니다
붙여넣기</source>
        <translation>Paste the clipboard&apos;s contents
Paste</translation>
    </message>
    <message>
        <source>마지막으로 한 동작을 취소합니다
실행 취소</source>
        <translation>Undo the last action
Undo</translation>
    </message>
    <message>
        <source>목록에서 지정한 텍스트를 찾습니다
찾기</source>
        <translation>Find the given text in the list
Find</translation>
    </message>
    <message>
        <source>지정한 텍스트를 다음 칸에서 찾습니다
다음 찾기</source>
        <translation>Find the given text in the next cell
Find Next</translation>
    </message>
    <message>
        <source>지정한 텍스트를 이전 칸에서 찾습니다
이전 찾기</source>
        <translation>Find the given text in the previous cell
Find Previous</translation>
    </message>
    <message>
        <source>목록에서 지정한 텍스트를 찾아 다른 텍스트로 바꿉니다
바꾸기</source>
        <translation>Find the given text in the list and replace it with another
Replace</translation>
    </message>
    <message>
        <source>찾은 칸의 텍스트를 바꾸고 다음 칸을 찾습니다
바꾸기</source>
        <translation>Replace the text of the found cell and find the next one
Replace</translation>
    </message>
    <message>
        <source>범위 안의 모든 칸에서 지정한 텍스트를 바꿉니다
모두 바꾸기</source>
        <translation>Replace the given text in every cell of the scope
Replace All</translation>
    </message>
    <message>
        <source>표 전체를 CSV 파일로 내보냅니다
CSV로 내보내기</source>
        <translation>Export the whole grid as a CSV file
Export as CSV</translation>
    </message>
    <message>
        <source>CSV 파일에서 바뀐 값을 표에 가져옵니다
CSV 가져오기</source>
        <translation>Take the changed values of a CSV file into the grid
Import CSV</translation>
    </message>
    <message>
        <source>마지막으로 취소한 동작을 다시 실행합니다
다시 실행</source>
        <translation>Redo the last undone action
Redo</translation>
    </message>
    <message>
        <source>선택 부분을 지웁니다
지우기</source>
        <translation>Clear the selection
Delete</translation>
    </message>
    <message>
        <source>표의 모든 칸을 선택합니다
모두 선택</source>
        <translation>Select every cell of the grid
Select All</translation>
    </message>
    <message>
        <source>선택 부분의 맨 위 칸을 아래 칸들에 채웁니다
아래로 채우기</source>
        <translation>Fill the top cells of the selection into the cells below them
Fill Down</translation>
    </message>
    <message>
        <source>선택한 행의 곡을 목록에서 지웁니다
곡 삭제</source>
        <translation>Remove the songs of the selected rows from the list
Remove Songs</translation>
    </message>
    <message>
        <source>현재 열의 값으로 행을 오름차순 정렬합니다
오름차순 정렬</source>
        <translation>Sort the rows by the current column&apos;s values, ascending
Sort Ascending</translation>
    </message>
    <message>
        <source>현재 열의 값으로 행을 내림차순 정렬합니다
내림차순 정렬</source>
        <translation>Sort the rows by the current column&apos;s values, descending
Sort Descending</translation>
    </message>
    <message>
        <source>행을 목록 파일의 순서로 되돌립니다
파일 순서</source>
        <translation>Put the rows back in the list file&apos;s order
File Order</translation>
    </message>
    <message>
        <source>다음 창으로 전환합니다
다음 창</source>
        <translation>Switch to the next pane
Next Pane</translation>
    </message>
    <message>
        <source>이전 창으로 전환합니다
이전 창</source>
        <translation>Switch to the previous pane
Previous Pane</translation>
    </message>
    <message>
        <source>창의 글자를 기본 글자로 보입니다
기본 글자</source>
        <translation>Show the window in its built-in texts
Built-in Texts</translation>
    </message>
    <message>
        <source>창의 글자를 영어로 보입니다
영어</source>
        <translation>Show the window in English
English</translation>
    </message>
</context>
</TS>
