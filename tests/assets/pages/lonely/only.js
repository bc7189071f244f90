console.log("only");
