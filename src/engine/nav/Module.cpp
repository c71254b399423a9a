// module nav
