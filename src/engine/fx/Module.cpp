// module fx
